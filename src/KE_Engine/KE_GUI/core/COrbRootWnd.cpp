#include "KE_GUI/core/COrbRootWnd.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "platform/window.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(COrbRootWnd, COrbWnd)

namespace {

// The screen height recorded for resizing includes what a caption would add.
constexpr int kScreenHeightExtra = 18;

}  // namespace

COrbRootWnd::COrbRootWnd() {
  m_Prop.m_uType = WT_ROOT;
  m_Prop.m_nWidth = kDefaultWidth;
  m_Prop.m_nHeight = kDefaultHeight;
}

// The base destructor cannot reach this class's Destroy.
COrbRootWnd::~COrbRootWnd() { Destroy(); }

bool COrbRootWnd::CreateRoot(IGUIHandler* pHandler, const OrbRect& rc, const char* szName) {
  if (GetManager()) return false;
  m_Prop.m_uType = WT_ROOT;
  m_rcDesign = rc;
  m_Prop.m_nX = rc.left;
  m_Prop.m_nY = rc.top;
  m_Prop.m_nWidth = std::max(0, rc.right - rc.left);
  m_Prop.m_nHeight = std::max(0, rc.bottom - rc.top);
  m_Prop.m_strName = szName ? szName : "";
  m_Prop.m_bActive = 1;  // the root starts as the focus, on the active chain
  COrbGUIManager* pManager = new COrbGUIManager(this, pHandler, szName);
  m_Prop.m_pManager = pManager;
  pManager->AddLiveWnd(this);
  pManager->RegisterWnd(this);
  OnCreate();
  CreateMouseHandlers();
  m_nScreenWidth = platform::GetSystemMetrics(platform::Sm::kCxScreen);
  m_nScreenHeight = platform::GetSystemMetrics(platform::Sm::kCyScreen) + kScreenHeightExtra;
  return true;
}

void COrbRootWnd::Destroy() {
  COrbWnd::Destroy();
  m_Prop.m_uType = WT_ROOT;
  m_Prop.m_nWidth = kDefaultWidth;
  m_Prop.m_nHeight = kDefaultHeight;
}

void COrbRootWnd::SetTipWindows(COrbWnd* pTipWnd, COrbWnd* pBindWnd) {
  if (GetManager()) GetManager()->SetTipWindows(pTipWnd, pBindWnd);
}

intptr_t COrbRootWnd::MsgProc(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  COrbGUIManager* pManager = GetManager();
  return pManager ? pManager->MsgProc(uMsg, wParam, lParam) : 0;
}

void COrbRootWnd::Render() {
  if (COrbGUIManager* pManager = GetManager()) pManager->Render();
}

// Per axis: below the default size the default stays and the picture is
// scaled; above the screen the screen size is taken and scaled; otherwise the
// size is taken unscaled.
void COrbRootWnd::Resize(int nWidth, int nHeight) {
  COrbGUIManager* pManager = GetManager();
  if (!pManager || nWidth <= 0 || nHeight <= 0) return;
  auto Axis = [](int nSize, int nMin, int nScreen, int& nTaken) {
    if (nSize < nMin) {
      nTaken = nMin;
      return static_cast<float>(nSize) / static_cast<float>(nMin);
    }
    if (nScreen > 0 && nSize > nScreen) {
      nTaken = nScreen;
      return static_cast<float>(nSize) / static_cast<float>(nScreen);
    }
    nTaken = nSize;
    return 1.0f;
  };
  int nTakenW = 0, nTakenH = 0;
  const float fScaleX = Axis(nWidth, kDefaultWidth, m_nScreenWidth, nTakenW);
  const float fScaleY = Axis(nHeight, kDefaultHeight, m_nScreenHeight, nTakenH);
  pManager->SetScale(fScaleX, fScaleY);
  SetWndRect({m_Prop.m_nX, m_Prop.m_nY, m_Prop.m_nX + nTakenW, m_Prop.m_nY + nTakenH});
}

bool COrbRootWnd::OnMouseWheel(unsigned uKeyFlags, int nDelta, int x, int y) {
  m_bGotWheel = true;
  return false;
}

}  // namespace OrbGui
