/*
 * Renders and toggles a check box or radio button on top of the push button. RenderBackground
 * picks the checked looks (the button's own sets) or the four unchecked sets and hands them to
 * DrawStates. A left release toggles or checks the button, with SetCheck clearing the radio group
 * through UncheckGroup, and only then does Click report the click.
 */
#include "KE_GUI/controls/COrbCheckButton.h"

#include <cstring>

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbCheckButton, OrbGui::COrbButton)

void COrbCheckButton::OnCheckChanged(bool) {}

void COrbCheckButton::OnCreate() {
  COrbButton::OnCreate();
  m_Prop.m_uType = WT_CHECK_BUTTON;
}

bool COrbCheckButton::IsType(uint32_t uType) {
  // Also answers true for WT_BUTTON, so a search for plain buttons finds check buttons too.
  return uType == WT_BUTTON || COrbButton::IsType(uType);
}

CImageSet* COrbCheckButton::GetImageSet(const ImageSetKey& key) {
  // Keys of kind 1 with index 6 to 9 map onto m_ImageUnchecked[0..3]; for example, index 8
  // (unchecked hover) gives element 2.
  if (key.nKind == 1 && key.nIndex >= IMG_UNCHECKED_NORMAL && key.nIndex <= IMG_UNCHECKED_PRESSED)
    return &m_ImageUnchecked[key.nIndex - IMG_UNCHECKED_NORMAL];
  return COrbButton::GetImageSet(key);
}

void COrbCheckButton::RenderBackground() {
  m_rcClip = ClipRectFor(nullptr);
  OnUpdate();
  if (m_bChecked)
    DrawStates(&m_Prop.m_ImageNormal, &m_Prop.m_ImageDisabled, &m_ImageHover, &m_ImagePressed,
               true);
  else
    DrawStates(&m_ImageUnchecked[0], &m_ImageUnchecked[1], &m_ImageUnchecked[2],
               &m_ImageUnchecked[3], false);
}

void COrbCheckButton::UncheckGroup() {
  // Ids are compared as signed: -1 (no id) forms no group.
  if (static_cast<int32_t>(m_Prop.m_uID) < 0 || !m_pParent) return;
  for (COrbWnd* p = m_pParent->GetFirstChild(); p; p = p->GetNextSibling()) {
    if (p == this || std::strcmp(p->GetClassName(), GetClassName()) != 0) continue;
    auto* pOther = static_cast<COrbCheckButton*>(p);
    // Only siblings whose class name matches exactly and whose id equals this one are cleared, by
    // writing the flag directly, so their OnCheckChanged is not called.
    if (pOther->m_Prop.m_uID == m_Prop.m_uID) pOther->m_bChecked = 0;
  }
}

void COrbCheckButton::SetCheck(bool bChecked) {
  m_bChecked = bChecked ? 1 : 0;
  if (bChecked && (m_Prop.m_uStyle & CBS_RADIO)) UncheckGroup();
}

void COrbCheckButton::OnLButtonUp(unsigned uFlags, int x, int y) {
  // A release on a disabled button, or on one that did not take the press, toggles nothing and
  // sends no click.
  if (!IsEnabled() || !IsPressed()) return;
  if (m_Prop.m_uStyle & CBS_CHECK_BOX) {
    m_bChecked = m_bChecked ? 0 : 1;
    OnCheckChanged(m_bChecked != 0);
  } else if (m_Prop.m_uStyle & CBS_RADIO) {
    // A radio button only ever becomes checked here; clicking one that is already checked leaves
    // it checked.
    SetCheck(true);
  }
  Click(x, y);
}

void COrbCheckButton::OnKeyDown(unsigned uVk, intptr_t) {
  NotifyParent(EV_CHECK_KEY, uVk, 0);
}

}  // namespace OrbGui
