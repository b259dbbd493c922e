// The framed hover-tip window the GUI manager shows beside the hovered
// window: a rich text inside a nine-piece frame, always 242 pixels wide and as
// high as its text plus 8 pixels. It follows its owner and hides itself when
// the owner goes. The subclasses are the manager's tip and bind windows.
#pragma once

#include <string>

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {
class COrbRichWnd;
}
class INetChkToolHost;

class CNetChkTooltipWnd : public OrbGui::COrbWnd {
 public:
  static constexpr int kWidth = 242;
  static constexpr int kFrameBelowText = 8;
  static constexpr int kTextRectExtra = 10;
  static constexpr uint32_t kLayer = 251;
  static constexpr int kPieceSize = 12;
  static constexpr const char* kFontName = "黑体";
  static constexpr int kFontSize = 14;

  // Builds the window from the layout entry szLayout as a child of root.
  CNetChkTooltipWnd(INetChkToolHost& host, OrbGui::COrbWnd& root, const char* szLayout);
  ~CNetChkTooltipWnd() override;

  void DrawImageSet(OrbGui::CImageSet& set, const OrbGui::OrbRect* pClip = nullptr) override;
  void OnPostRender() override;
  // Shows only with a text; hiding empties the text.
  void ShowWnd(bool bShow) override;
  void OnUpdate() override;
  void OnRButtonDown(unsigned uFlags, int x, int y) override;
  int GetScrollValue() override;
  // The manager hands the hovered window's tip text and the window over.
  void ReceiveTipText(const char* szText, OrbGui::COrbWnd* pOwner) override;
  // Tips stay where the manager puts them.
  bool CanMove(const OrbGui::OrbPoint& ptDelta) override { return false; }

  virtual void SetTipText(const char* szText, int nParamA, int nParamB);
  virtual void SetTipTextDefault(const char* szText);
  virtual void InitTip();
  virtual void BuildFrame();

  void SetOwner(OrbGui::COrbWnd* pOwner, int nFlag);
  void ShowAt(int nLeft, int nTop, int nRight, int nBottom);

  OrbGui::COrbWnd* GetOwner() const { return m_pOwner; }
  OrbGui::COrbRichWnd* GetTextWnd() const { return m_pTextWnd; }
  const std::string& GetTipText() const { return m_strText; }

 private:
  bool HasText() const;
  void PlaceByOwner();
  void FitTextHeight();

  INetChkToolHost& m_Host;
  int m_nOwnerFlag = 0;
  OrbGui::COrbWnd* m_pOwner = nullptr;
  OrbGui::COrbRichWnd* m_pTextWnd = nullptr;
  std::string m_strText;
};
