/*
 * Applies the font records that the resources hold for a window to its named child controls: the
 * font, the edge mode, the colours for the normal, hover and pressed looks, and forced text.
 */
#include "netcheck/windows/CNetChk_CtrlFontApplier.h"

#include <string>

#include "KE_GUI/controls/COrbButton.h"
#include "KE_GUI/core/COrbWnd.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"

namespace {

using OrbGui::COrbWnd;

// Colour key group 1 with the look's image set index.
void SetLookColours(COrbWnd& ctrl, int nLook, uint32_t uText, uint32_t uEdge) {
  // A zero colour leaves the control's colour for that look as it was.
  if (uText != 0) ctrl.SetTextColour({1, nLook}, uText);
  if (uEdge != 0) ctrl.SetEdgeColour({1, nLook}, uEdge);
}

void ApplyRecord(COrbWnd& ctrl, const CNetChk_CtrlFontRecord& record) {
  // The Hei and Kai names select the FreeType faces; without FreeType the
  // font rule still records name and size.
  if (!ctrl.SetFontFace(record.m_strFontName.c_str(), record.m_byFontSize))
    ctrl.SetFont(record.m_strFontName.c_str(), record.m_byFontSize);
  ctrl.SetEdgeMode(record.m_byEdgeMode);
  // The same edge colour is used for all three looks.
  SetLookColours(ctrl, OrbGui::IMG_NORMAL, record.m_uEnableColor, record.m_uEdgeColor);
  SetLookColours(ctrl, OrbGui::IMG_HOVER, record.m_uMouseOverColor, record.m_uEdgeColor);
  SetLookColours(ctrl, OrbGui::IMG_PRESSED, record.m_uMouseDownColor, record.m_uEdgeColor);
  ctrl.SetForceShowText(record.m_bForceShowText);
}

}  // namespace

void CNetChk_CtrlFontApplier::InitCtrlFonts(COrbWnd& wnd, bool bRefreshText) const {
  const std::string strWndName = wnd.GetName();
  for (const CNetChk_CtrlFontRecord* pRecord : m_Resources.GetCtrlFontsOf(strWndName.c_str())) {
    COrbWnd* pCtrl = wnd.FindChild(pRecord->m_strCtrlName.c_str());
    if (!pCtrl) {
      // A record that names a control the window lacks shows a box, and the remaining records are
      // still applied.
      CNetChk_UtilResMgr::ShowMissingCtrlBox(pRecord->m_strCtrlName.c_str());
      continue;
    }
    ApplyRecord(*pCtrl, *pRecord);
    if (bRefreshText) {
      // The text is copied first so SetText is not handed a pointer to the control's own text; a
      // null text becomes empty.
      const std::string strText = pCtrl->GetText() ? pCtrl->GetText() : "";
      pCtrl->SetText(strText.c_str());
    }
  }
}
