// The tool's message box: a rich text (which may hold links) in a nine-piece
// frame with two buttons, centred over a shield that covers the main window.
// The upload's result display shows its outcome here.
#pragma once

#include <string>

#include "KE_GUI/core/COrbWnd.h"
#include "netcheck/windows/CNetChkShield.h"
#include "netcheck/platform_client/INetChk_MsgBoxView.h"
#include "netcheck/windows/CNetChkNineGrid.h"

namespace OrbGui {
class COrbRichWnd;
}
class INetChkToolHost;
class INetChk_CommitFormView;

class CNetChkMsgBox : public OrbGui::COrbWnd, public INetChk_MsgBoxView {
 public:
  static constexpr const char* kLayout = "test6";
  static constexpr uint32_t kLayer = 252;

  // pMainWnd: the window the shield covers (null: the whole root); pForm: the
  // report window, made editable again when the box is dismissed.
  CNetChkMsgBox(INetChkToolHost& host, OrbGui::COrbWnd& root, const OrbGui::COrbWnd* pMainWnd,
                INetChk_CommitFormView* pForm);
  ~CNetChkMsgBox() override;

  void DrawImageSet(OrbGui::CImageSet& set, const OrbGui::OrbRect* pClip = nullptr) override;
  void ShowWnd(bool bShow) override;
  void OnUpdate() override;
  intptr_t OnNotify(OrbGui::COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                    intptr_t lParam) override;
  bool CanMove(const OrbGui::OrbPoint& ptDelta) override { return false; }

  // Shows the box with a GBK text (rich text markup), its lines balanced,
  // in a frame with the look's mark.
  using INetChk_MsgBoxView::ShowMsg;
  void ShowMsg(const std::string& strText, Look eLook) override;
  Look GetLook() const { return m_eLook; }

  OrbGui::COrbRichWnd* GetTextWnd() const { return m_pTextWnd; }

 private:
  // Fills the frame's pieces with the pictures of a look; a look whose
  // pictures the string table lacks takes those of the information look.
  void BuildFrame(Look eLook);
  void CentreOnRoot();
  void OpenLink(uintptr_t wParam);

  INetChkToolHost& m_Host;
  const OrbGui::COrbWnd* m_pMainWnd;
  INetChk_CommitFormView* m_pForm;
  OrbGui::COrbRichWnd* m_pTextWnd = nullptr;
  CNetChkNineGrid::SourceRects m_rcFrame{};
  Look m_eLook = Look::kInformation;
  OrbGui::COrbWnd* m_pShield = nullptr;
  CNetChkShield m_ShieldPicture;
  OrbGui::COrbWnd* m_pQuitBtn = nullptr;    // testbt: ends the program
  OrbGui::COrbWnd* m_pOkBtn = nullptr;      // testbt2: closes the box
  OrbGui::COrbWnd* m_pSpareOkBtn = nullptr;  // testbt3: closes the box; kept hidden
};
