// Applies the control-font table to one tool window after its layout is
// loaded: each row of the window gives one of its direct children a font,
// an outline mode, text colours for the normal, mouse-over and pressed looks
// and the force-show-text flag.
#pragma once

namespace OrbGui {
class COrbWnd;
}
class CNetChk_UtilResMgr;

class CNetChk_CtrlFontApplier {
 public:
  explicit CNetChk_CtrlFontApplier(const CNetChk_UtilResMgr& resources) : m_Resources(resources) {}

  // Rows are applied in file order. A row naming a child the window does not
  // have raises the kernel box; on ignore the next row is applied. With
  // bRefreshText each control's text is set again so that it is laid out
  // with its new font.
  void InitCtrlFonts(OrbGui::COrbWnd& wnd, bool bRefreshText) const;

 private:
  const CNetChk_UtilResMgr& m_Resources;
};
