/*
 * Shows a caption through a rich text window, either its own embedded child or a COrbRichWnd from
 * the layout, and moves itself under the mouse on every update. OnCreate creates its own child
 * covering the board. OnLayoutLoaded may then switch m_pTextWnd to a layout child and destroy the
 * own one. SetWndRect resizes the text only while the own child is in use.
 */
#include "KE_GUI/controls/CNameBoard.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(CNameBoard, OrbGui::COrbWnd)

void CNameBoard::OnCreate() {
  m_Prop.m_uType = WT_NAME_BOARD;
  SetHitEnabled(false);
  COrbWnd::OnCreate();
  m_OwnText.Create("", 0, 0, 0, m_Prop.m_nWidth, m_Prop.m_nHeight, this,
                   m_Prop.m_strFontName.c_str(), m_Prop.m_nFontSize);
  if (m_bUseFreeType) m_OwnText.SetFontFace(m_Prop.m_strFontName.c_str(), m_Prop.m_nFontSize);
  m_OwnText.SetName("NameBoardText");
  m_OwnText.SetHitEnabled(false);
  // Only the text shows: the board's own pictures are its background.
  m_OwnText.GetImageSet({1, IMG_NORMAL})->Clear();
  m_OwnText.GetImageSet({1, IMG_DISABLED})->Clear();
  m_pTextWnd = &m_OwnText;
  m_OwnText.SetText(m_Prop.m_strText.c_str());
}

// A rich text child of the layout takes over the caption.
void CNameBoard::OnLayoutLoaded() {
  COrbWnd::OnLayoutLoaded();
  for (COrbWnd* pChild = GetFirstChild(); pChild; pChild = pChild->GetNextSibling()) {
    // Skips its own child and any window that is not rich text; only the first match is taken.
    if (pChild == &m_OwnText || !pChild->IsKindOf("COrbRichWnd")) continue;
    m_pTextWnd = static_cast<COrbRichWnd*>(pChild);
    m_pTextWnd->SetHitEnabled(false);
    m_OwnText.Destroy();
    break;
  }
  // Puts the caption on whichever window now shows it.
  if (m_pTextWnd) m_pTextWnd->SetText(m_Prop.m_strText.c_str());
}

void CNameBoard::SetWndRect(const OrbRect& rc, bool bFlag) {
  COrbWnd::SetWndRect(rc, bFlag);
  // The own child is resized only when it is created, in use and its rectangle differs from the
  // board's.
  if (m_pTextWnd == &m_OwnText && m_OwnText.IsCreated() && !(m_OwnText.GetRect() == rc))
    m_OwnText.SetWndRect(rc);
}

void CNameBoard::SetText(const char* szText) {
  COrbWnd::SetText(szText);
  if (!m_pTextWnd || !m_pTextWnd->IsCreated()) return;
  // The board's colours are the caption's.
  if (m_pTextWnd == &m_OwnText) {
    // Slot 0 of the board's colours is copied to the own child's normal look before each caption
    // change.
    m_OwnText.SetTextColour({1, IMG_NORMAL}, m_Prop.m_uTextColour[0]);
    m_OwnText.SetEdgeColour({1, IMG_NORMAL}, m_Prop.m_uEdgeColour[0]);
  }
  m_pTextWnd->SetText(szText);
}

void CNameBoard::FollowCursor(int x, int y) {
  // For example, a 100x30 board with the cursor at (400, 300) gets left 350 and top 300+10-15 =
  // 295, which puts its centre at (400, 310).
  const int nLeft = x - m_Prop.m_nWidth / 2;
  const int nTop = y + kBelowCursor - m_Prop.m_nHeight / 2;
  SetWndRect({nLeft, nTop, nLeft + m_Prop.m_nWidth, nTop + m_Prop.m_nHeight});
}

void CNameBoard::OnUpdate() {
  // Without a manager, the board does not move.
  if (COrbGUIManager* pManager = GetManager()) {
    const COrbMouseMsgProc& mouse = pManager->GetMouseMsgProc();
    FollowCursor(mouse.GetMouseX(), mouse.GetMouseY());
  }
  COrbWnd::OnUpdate();
}

}  // namespace OrbGui
