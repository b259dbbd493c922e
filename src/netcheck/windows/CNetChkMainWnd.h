// The tool's full-size window: progress bar, a state line whose dots move
// while the check runs, the item being checked, the three result panes with
// their hover tips, the verdict with its repair advice, and the stop, check
// again, upload and close buttons. The check engine drives it through
// INetChkCheckView; its buttons drive the program through the tool host.
#pragma once

#include <cstdint>
#include <string>

#include "KE_GUI/core/COrbWnd.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/windows/INetChkToolHost.h"

namespace OrbGui {
class COrbButton;
class COrbProgress;
class COrbRichWnd;
}  // namespace OrbGui

class CNetChkMainWnd : public OrbGui::COrbWnd, public INetChkCheckView {
 public:
  static constexpr const char* kLayoutName = "NetChkMainWnd";
  static constexpr uint32_t kLayer = 200;
  static constexpr uint32_t kDotPeriodMs = 500;
  static constexpr int kMaxDots = 6;

  // The one instance of the program, made on the first call as a child of
  // pParent; later calls return it and ignore their arguments.
  static CNetChkMainWnd& GetInstance(INetChkToolHost& host, OrbGui::COrbWnd& parent);

  // Builds the window from its layout under pParent, hidden. A window whose
  // layout is missing stays uncreated; its operations then do nothing.
  CNetChkMainWnd(INetChkToolHost& host, OrbGui::COrbWnd& parent);
  ~CNetChkMainWnd() override;

  void ShowWnd(bool bShow) override;
  void OnUpdate() override;
  intptr_t OnNotify(OrbGui::COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                    intptr_t lParam) override;
  // The window fills the program window and is never dragged.
  bool CanMove(const OrbGui::OrbPoint& ptDelta) override;

  // Places the window at (0, 0) with that size.
  void Resize(int nWidth, int nHeight);

  // ---- what the check engine shows
  void SetProgress(int nCurrent, int nTotal, NetChkProgressState eState) override;
  void SetCheckingInfo(const std::string& strText) override;
  void EnableUpload(bool bEnable) override;
  void SetContents(const std::string& strResult, const std::string& strLag,
                   const std::string& strLoss, const std::string& strResultTip,
                   const std::string& strLagTip, const std::string& strLossTip) override;
  void ShowAdvice(NetChkResultCode eCode) override;

  // The stop button: logs where the engine was, shows the stopped texts and
  // stops the engine.
  void Stop();

  int GetState() const { return m_nState; }
  int GetDotCount() const { return m_nDotCount; }

 private:
  void FindChildren();
  const std::string& Text(const char* szKey) const;
  std::string StateLineText();
  void ClearAdvice();
  static void SetTextOf(OrbGui::COrbWnd* pWnd, const std::string& strText);

  INetChkToolHost& m_Host;
  int m_nState = kProgressRunning;
  int m_nDotCount = 0;
  uint32_t m_uLastDotMs = 0;
  OrbGui::COrbProgress* m_pCheckingProgress = nullptr;
  OrbGui::COrbWnd* m_pPrgsInfoWnd = nullptr;
  OrbGui::COrbButton* m_pStopchkBtn = nullptr;
  OrbGui::COrbButton* m_pRechkBtn = nullptr;
  OrbGui::COrbButton* m_pUploadRptBtn = nullptr;
  OrbGui::COrbRichWnd* m_pResultContWnd = nullptr;
  OrbGui::COrbRichWnd* m_pLagContWnd = nullptr;
  OrbGui::COrbRichWnd* m_pLossContWnd = nullptr;
  OrbGui::COrbWnd* m_pChkingInfoWnd = nullptr;
  OrbGui::COrbWnd* m_pCheckResultWnd = nullptr;
  OrbGui::COrbRichWnd* m_pRepairSuggestWnd = nullptr;
};
