#include "KE_GUI/controls/CNameBoard.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(CNameBoard, OrbGui::COrbWnd)

void CNameBoard::OnCreate() {
  m_Prop.m_uType = WT_NAME_BOARD;
  SetHitEnabled(false);
  COrbWnd::OnCreate();
}

void CNameBoard::FollowCursor(int x, int y) {
  const int nLeft = x - m_Prop.m_nWidth / 2;
  const int nTop = y + kBelowCursor - m_Prop.m_nHeight / 2;
  SetWndRect({nLeft, nTop, nLeft + m_Prop.m_nWidth, nTop + m_Prop.m_nHeight});
}

void CNameBoard::OnUpdate() {
  if (COrbGUIManager* pManager = GetManager()) {
    const COrbMouseMsgProc& mouse = pManager->GetMouseMsgProc();
    FollowCursor(mouse.GetMouseX(), mouse.GetMouseY());
  }
  COrbWnd::OnUpdate();
}

}  // namespace OrbGui
