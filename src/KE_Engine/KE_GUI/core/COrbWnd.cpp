// Life cycle, tree, z-order, focus, show and hide, and message dispatch of
// COrbWnd. Drawing and hit testing are in COrbWndRender.cpp.
#include "KE_GUI/core/COrbWnd.h"

#include <algorithm>
#include <cstdio>
#include <random>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/IGUIHandler.h"
#include "KE_GUI/input/COrbKeyMsgProc.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "KE_GUI/input/CNormalHandler.h"
#include "KE_GUI/input/CWndDragHandler.h"
#include "platform/debug.h"
#include "platform/window.h"

namespace OrbGui {

// Registers the class name with no base and a factory that makes a plain COrbWnd. GetClassName and
// IsKindOf answer through it.
const CWndClassInfo COrbWnd::s_ClassInfo("COrbWnd", nullptr,
                                         []() -> COrbWnd* { return new COrbWnd(); });

namespace {

constexpr int kDefaultRectWidth = 1024;
constexpr int kDefaultRectHeight = 768;

// The fixed seed makes the colour sequence repeat from run to run. The alpha byte is forced to FF
// and the low 24 bits come from the generator.
uint32_t RandomOpaqueColour() {
  static std::minstd_rand s_Random(0x4B4F5255u);
  return 0xFF000000u | (static_cast<uint32_t>(s_Random()) & 0x00FFFFFFu);
}

}  // namespace

COrbWnd::COrbWnd() = default;

// Destroy runs while the mouse handlers still exist, and they are deleted after it.
COrbWnd::~COrbWnd() {
  Destroy();
  DestroyMouseHandlers();
}

const char* COrbWnd::GetClassName() const { return s_ClassInfo.GetName(); }
bool COrbWnd::IsKindOf(const char* szName) const { return s_ClassInfo.IsKindOf(szName); }

// ---- life cycle ---------------------------------------------------------------

void COrbWnd::LoadImages() {
  m_Prop.m_ImageExtra.Load();
  m_Prop.m_ImageNormal.Load();
  m_Prop.m_ImageDisabled.Load();
  m_Prop.m_ImageFrame.Load();
}

void COrbWnd::UnloadImages() {
  m_Prop.m_ImageExtra.Unload();
  m_Prop.m_ImageNormal.Unload();
  m_Prop.m_ImageDisabled.Unload();
  m_Prop.m_ImageFrame.Unload();
}

// Returns -1 when there is no parent, the parent has no manager, or this window is already
// created; otherwise 0. x and y are relative to the parent and stored in root pixels: a parent at
// (100, 50) with x = 10, y = 20 gives (110, 70).
int COrbWnd::Create(const char* szText, uint32_t uStyle, int x, int y, int nWidth, int nHeight,
                    COrbWnd* pParent, const char* szFontName, int nFontSize, uint32_t uID) {
  if (!pParent || !pParent->GetManager() || GetManager()) return -1;
  COrbGUIManager* pManager = pParent->GetManager();
  m_Prop.m_pManager = pManager;
  pManager->AddLiveWnd(this);

  m_Prop.m_uStyle = uStyle;
  m_Prop.m_strText = szText ? szText : "";
  m_Prop.m_nX = pParent->m_Prop.m_nX + x;
  m_Prop.m_nY = pParent->m_Prop.m_nY + y;
  m_Prop.m_nWidth = std::max(0, nWidth);
  m_Prop.m_nHeight = std::max(0, nHeight);
  m_Prop.m_uID = uID;
  // Runs after the size is stored, because the frame sources are derived from it.
  SetDefaultImageSets();

  // New windows start at the bottom of the z-order; a top-group style lifts them at once.
  LinkAtBottom(pParent);
  if (uStyle & WS_ORB_TOP_GROUP) BringToTop();
  SetFont(szFontName, nFontSize);
  // The pop-up is pushed before OnCreate, so the hook already sees it in the list.
  if (uStyle & WS_ORB_POPUP) pManager->PushPopup(this);
  OnCreate();
  // OnCreate may destroy the window. If it has left the live set, the remaining steps are skipped
  // and 0 is still returned.
  if (!pManager->IsLiveWnd(this)) return 0;
  if (!IsType(WT_ROOT) && !(uStyle & WS_ORB_SELF_DRAG)) BringTopLevelToTop();
  OnShow(true);
  PlaySound(SOUND_SHOW);
  // The new window joins the active chain only under an active parent or as a pop-up, and the
  // focus does not move.
  if (pParent->m_Prop.m_bActive || (uStyle & WS_ORB_POPUP)) pManager->SetActive(this, false, true);
  CreateMouseHandlers();
  return 0;
}

// Extra is opaque black; normal and disabled get random opaque colours. Frame pieces are kept, and
// only when there are at least two are their sources reset: a 100x40 window gets {0,0,100,40} and
// {0,0,99,39}.
void COrbWnd::SetDefaultImageSets() {
  m_Prop.m_ImageExtra.Clear();
  m_Prop.m_ImageExtra.m_vecPieces.resize(1);
  m_Prop.m_ImageExtra.m_vecPieces[0].m_uColour = 0xFF000000u;
  m_Prop.m_ImageNormal.Clear();
  m_Prop.m_ImageNormal.m_vecPieces.resize(1);
  m_Prop.m_ImageNormal.m_vecPieces[0].m_uColour = RandomOpaqueColour();
  m_Prop.m_ImageDisabled.Clear();
  m_Prop.m_ImageDisabled.m_vecPieces.resize(1);
  m_Prop.m_ImageDisabled.m_vecPieces[0].m_uColour = RandomOpaqueColour();
  auto& frame = m_Prop.m_ImageFrame.m_vecPieces;
  if (frame.size() >= 2) {
    const float fW = static_cast<float>(m_Prop.m_nWidth);
    const float fH = static_cast<float>(m_Prop.m_nHeight);
    frame[0].m_rcSource = {0.f, 0.f, fW, fH};
    frame[1].m_rcSource = {0.f, 0.f, std::max(0.f, fW - 1.f), std::max(0.f, fH - 1.f)};
  }
}

void COrbWnd::Destroy() {
  COrbGUIManager* pManager = m_Prop.m_pManager;
  // A window never created, or already destroyed, has no manager, so a second Destroy does
  // nothing.
  if (!pManager) return;
  pManager->UnRegisterWnd(this);
  // OnDestroy and OnShow(false) run while the window is still linked and registered with the live
  // set.
  OnDestroy();
  OnShow(false);
  // Leaving the live set before the children are destroyed makes IsLiveWnd checks in callers see
  // this window as dead.
  pManager->RemoveLiveWnd(this);
  pManager->ForgetWnd(this);
  DestroyChildren();
  // The focus falls back to the parent, which is null for the root.
  if (pManager->GetFocus() == this) pManager->SetFocusWnd(m_pParent);
  pManager->RemovePopup(this);
  const bool bRoot = IsType(WT_ROOT);
  // A root is not unlinked, and it deletes the manager only after its own pointer to it is
  // cleared.
  if (!bRoot) Unlink();
  m_Prop.m_pManager = nullptr;
  if (bRoot) delete pManager;
  // Windows of the shared-pieces type clear their image sets without freeing the pieces.
  const bool bFree = m_Prop.m_uType != WT_SHARED_PIECES;
  m_Prop.m_ImageExtra.Clear(bFree);
  m_Prop.m_ImageNormal.Clear(bFree);
  m_Prop.m_ImageDisabled.Clear(bFree);
  m_Prop.m_ImageFrame.Clear(bFree);
  m_HitMask = CHitMask();
  // Resetting the property record also clears the auto-delete flag, which is why DestroyChildren
  // reads that flag before calling Destroy.
  m_Prop = CWndProperty();
}

// Always the current first child: a child's Destroy unlinks it.
void COrbWnd::DestroyChildren() {
  // The loop re-reads the first child each time because a child's Destroy unlinks it.
  while (COrbWnd* pChild = m_pFirstChild) {
    const bool bDelete = pChild->m_Prop.m_bAutoDelete && !pChild->IsType(WT_ROOT);
    pChild->Destroy();
    // A root child is not unlinked by its own Destroy, so it is unlinked here; without this the
    // loop would never advance.
    if (m_pFirstChild == pChild) pChild->Unlink();
    if (bDelete) delete pChild;
  }
}

// ---- tree and z-order ----------------------------------------------------------

void COrbWnd::LinkAtBottom(COrbWnd* pParent) {
  // The last child is the bottom of the z-order, and FindWindowAt searches from the first. The
  // window is not removed from any earlier sibling chain, so callers unlink first.
  m_pParent = pParent;
  m_pNextSibling = nullptr;
  m_pPrevSibling = pParent->m_pLastChild;
  if (pParent->m_pLastChild)
    pParent->m_pLastChild->m_pNextSibling = this;
  else
    pParent->m_pFirstChild = this;
  pParent->m_pLastChild = this;
}

void COrbWnd::Unlink() {
  // A window without a parent is not in any chain and is left as it is.
  if (!m_pParent) return;
  if (m_pPrevSibling)
    m_pPrevSibling->m_pNextSibling = m_pNextSibling;
  else
    m_pParent->m_pFirstChild = m_pNextSibling;
  if (m_pNextSibling)
    m_pNextSibling->m_pPrevSibling = m_pPrevSibling;
  else
    m_pParent->m_pLastChild = m_pPrevSibling;
  m_pParent = m_pPrevSibling = m_pNextSibling = nullptr;
}

// Inserts this (already unlinked from the sibling chain) in front of pBefore;
// null: at the bottom.
void COrbWnd::InsertBefore(COrbWnd* pBefore) {
  // Needs m_pParent already set; BringToTop restores it after Unlink for this reason.
  COrbWnd* pParent = m_pParent;
  if (!pBefore) {
    m_pPrevSibling = pParent->m_pLastChild;
    m_pNextSibling = nullptr;
    if (pParent->m_pLastChild)
      pParent->m_pLastChild->m_pNextSibling = this;
    else
      pParent->m_pFirstChild = this;
    pParent->m_pLastChild = this;
    return;
  }
  m_pNextSibling = pBefore;
  m_pPrevSibling = pBefore->m_pPrevSibling;
  if (pBefore->m_pPrevSibling)
    pBefore->m_pPrevSibling->m_pNextSibling = this;
  else
    pParent->m_pFirstChild = this;
  pBefore->m_pPrevSibling = this;
}

void COrbWnd::BringToTop(COrbWnd* pBefore) {
  if (!m_pParent) return;
  // With no pBefore the target is the first child, the top. Being there already, or just above
  // pBefore, needs no move.
  if (!pBefore) pBefore = m_pParent->m_pFirstChild;
  if (pBefore == this || pBefore == m_pNextSibling) return;

  // The siblings other than this, top first, and the lowest slot the rules
  // allow (slot i = in front of others[i]).
  std::vector<COrbWnd*> vecOthers;
  for (COrbWnd* p = m_pParent->m_pFirstChild; p; p = p->m_pNextSibling)
    if (p != this) vecOthers.push_back(p);
  const uint32_t uStyle = m_Prop.m_uStyle;
  const bool bRootChild = m_pParent->IsType(WT_ROOT);
  size_t nMinSlot = 0;
  // A window outside the top group may not pass any top-group sibling.
  if (!(uStyle & WS_ORB_TOP_GROUP)) {
    for (size_t i = 0; i < vecOthers.size(); ++i)
      if (vecOthers[i]->m_Prop.m_uStyle & WS_ORB_TOP_GROUP) nMinSlot = std::max(nMinSlot, i + 1);
  }
  // A bottom-group window rises no higher than the first bottom-group sibling.
  if (uStyle & WS_ORB_BOTTOM_GROUP) {
    size_t nFirstBottom = vecOthers.size();
    for (size_t i = 0; i < vecOthers.size(); ++i)
      if (vecOthers[i]->m_Prop.m_uStyle & WS_ORB_BOTTOM_GROUP) {
        nFirstBottom = i;
        break;
      }
    nMinSlot = std::max(nMinSlot, nFirstBottom);
  }
  // An ungrouped child of the root may not pass a sibling of higher layer. With others [T (top
  // group), A (layer 2), B (layer 1)] and this at layer 1, T gives slot 1 and A gives slot 2, so
  // the window goes in front of B.
  if (bRootChild && !(uStyle & (WS_ORB_TOP_GROUP | WS_ORB_BOTTOM_GROUP))) {
    for (size_t i = 0; i < vecOthers.size(); ++i)
      if (vecOthers[i]->m_Prop.m_uLayer > m_Prop.m_uLayer) nMinSlot = std::max(nMinSlot, i + 1);
  }
  size_t nSlot = std::find(vecOthers.begin(), vecOthers.end(), pBefore) - vecOthers.begin();
  nSlot = std::max(nSlot, nMinSlot);
  COrbWnd* pTarget = nSlot < vecOthers.size() ? vecOthers[nSlot] : nullptr;
  // The window already sits in the chosen slot, so the links stay as they are.
  if (pTarget == m_pNextSibling) return;

  COrbWnd* pParent = m_pParent;
  // Unlink clears the parent, so it is put back before InsertBefore.
  Unlink();
  m_pParent = pParent;
  InsertBefore(pTarget);
}

void COrbWnd::SetLayer(uint32_t uLayer) {
  const bool bLowered = uLayer < m_Prop.m_uLayer;
  m_Prop.m_uLayer = uLayer;
  // Only children of the root are reordered by layer. The layer value itself is stored for any
  // window.
  if (!m_pParent || !m_pParent->IsType(WT_ROOT)) return;
  // Bringing to the top only lifts: a lowered window starts from the bottom.
  if (bLowered) {
    COrbWnd* pParent = m_pParent;
    Unlink();
    LinkAtBottom(pParent);
  }
  BringToTop();
}

// Returns the ancestor that is a direct child of the root, or this window if it is one. The root
// itself and windows outside a root tree give null.
COrbWnd* COrbWnd::GetTopLevelAncestor() {
  COrbWnd* p = this;
  while (p->m_pParent && !p->m_pParent->IsType(WT_ROOT)) p = p->m_pParent;
  return p->m_pParent ? p : nullptr;
}

void COrbWnd::BringTopLevelToTop() {
  if (COrbWnd* pTop = GetTopLevelAncestor()) pTop->BringToTop();
}

COrbWnd* COrbWnd::FindChild(const char* szName) {
  if (!szName) return nullptr;
  // Only direct children are searched, top first; the first name match wins.
  for (COrbWnd* p = m_pFirstChild; p; p = p->m_pNextSibling)
    if (p->m_Prop.m_strName == szName) return p;
  return nullptr;
}

void COrbWnd::GetRect(int& nLeft, int& nTop, int& nRight, int& nBottom) const {
  nLeft = m_Prop.m_nX;
  nTop = m_Prop.m_nY;
  nRight = m_Prop.m_nX + m_Prop.m_nWidth;
  nBottom = m_Prop.m_nY + m_Prop.m_nHeight;
}

OrbRect COrbWnd::GetRect() const {
  return {m_Prop.m_nX, m_Prop.m_nY, m_Prop.m_nX + m_Prop.m_nWidth, m_Prop.m_nY + m_Prop.m_nHeight};
}

// A window counts as visible only when it and every ancestor are visible.
bool COrbWnd::IsVisible() const {
  for (const COrbWnd* p = this; p; p = p->m_pParent)
    if (!p->m_Prop.m_bVisible) return false;
  return true;
}

// A hidden window or ancestor also counts as disabled.
bool COrbWnd::IsEnabled() const {
  for (const COrbWnd* p = this; p; p = p->m_pParent)
    if (!p->m_Prop.m_bVisible || !p->m_Prop.m_bEnabled) return false;
  return true;
}

// Sizes are clamped at 0. The move goes through MoveBy, so children shift by the same delta and
// keep their sizes. Moving from (10, 10) to (30, 5) shifts every child by (20, -5).
void COrbWnd::SetWndRect(const OrbRect& rc, bool bFlag) {
  const int dx = rc.left - m_Prop.m_nX;
  const int dy = rc.top - m_Prop.m_nY;
  m_Prop.m_nWidth = std::max(0, rc.right - rc.left);
  m_Prop.m_nHeight = std::max(0, rc.bottom - rc.top);
  MoveBy(dx, dy);
}

void COrbWnd::MoveBy(int dx, int dy) {
  m_Prop.m_nX += dx;
  m_Prop.m_nY += dy;
  for (COrbWnd* p = m_pFirstChild; p; p = p->m_pNextSibling) p->MoveBy(dx, dy);
}

void COrbWnd::MoveTo(const OrbPoint& pt) {
  SetWndRect({pt.x, pt.y, pt.x + m_Prop.m_nWidth, pt.y + m_Prop.m_nHeight});
}

void COrbWnd::SetDefaultRect(const OrbRect& rc) {
  m_Prop.m_nWidth = kDefaultRectWidth;
  m_Prop.m_nHeight = kDefaultRectHeight;
  SetWndRect(rc);
}

int COrbWnd::GetWidth() { return m_Prop.m_nWidth; }
int COrbWnd::GetHeight() { return m_Prop.m_nHeight; }

// ---- focus and showing ----------------------------------------------------------

void COrbWnd::SetFocus() {
  COrbGUIManager* pManager = GetManager();
  // The old focus's KillFocus may destroy this window, so liveness is checked before it is
  // activated.
  if (!pManager || pManager->GetFocus() == this) return;
  if (COrbWnd* pOld = pManager->GetFocus()) {
    pOld->KillFocus();
    if (!pManager->IsLiveWnd(this)) return;
  }
  // Focus moves along the active chain without changing the z-order.
  pManager->SetActive(this, true, false);
}

void COrbWnd::KillFocus() {}

void COrbWnd::ShowWnd(bool bShow) {
  COrbGUIManager* pManager = GetManager();
  // Lifting happens before the visibility check, so showing an inactive child of the root brings
  // it up even if it is already visible.
  if (bShow && !IsType(WT_ROOT) && !m_Prop.m_bActive && m_pParent && m_pParent->IsType(WT_ROOT))
    BringTopLevelToTop();
  if (static_cast<bool>(m_Prop.m_bVisible) == bShow) return;
  m_Prop.m_bVisible = bShow;
  // Showing also activates the window and hiding deactivates it, without telling the rest of the
  // active chain.
  m_Prop.m_bActive = bShow;
  if (pManager) SyncPopupList(bShow);
  OnShow(bShow);
  if (!m_bSoundsSuppressed) PlaySound(bShow ? SOUND_SHOW : SOUND_HIDE);
}

// Pop-ups among this window and its descendants follow their visibility;
// lazy loading loads or gives back their images.
void COrbWnd::SyncPopupList(bool bShow) {
  COrbGUIManager* pManager = GetManager();
  // An explicit stack walks the window and all its descendants without recursion.
  std::vector<COrbWnd*> vecStack{this};
  while (!vecStack.empty()) {
    COrbWnd* p = vecStack.back();
    vecStack.pop_back();
    if (p->m_Prop.m_uStyle & WS_ORB_POPUP) {
      // Showing re-adds only pop-ups whose own flag is set, so a hidden pop-up inside a shown
      // parent stays off the list. Hiding removes every pop-up found.
      if (bShow && p->m_Prop.m_bVisible)
        pManager->PushPopup(p);
      else
        pManager->RemovePopup(p);
    }
    if (COrbGUIManager::s_bLazyLoad) {
      if (bShow)
        p->LoadImages();
      else
        p->UnloadImages();
    }
    for (COrbWnd* c = p->m_pFirstChild; c; c = c->m_pNextSibling) vecStack.push_back(c);
  }
}

void COrbWnd::HideSilently() {
  // The flag only silences the hide sound. Hiding a window that is already hidden changes nothing.
  m_bSoundsSuppressed = 1;
  ShowWnd(false);
  m_bSoundsSuppressed = 0;
}

void COrbWnd::Show() { ShowWnd(true); }
void COrbWnd::Hide() { ShowWnd(false); }

void COrbWnd::SetEnable(bool bEnable) { m_Prop.m_bEnabled = bEnable; }

void COrbWnd::SetStyle(uint32_t uStyle) {
  const uint32_t uOld = m_Prop.m_uStyle;
  m_Prop.m_uStyle = uStyle;
  if (COrbGUIManager* pManager = GetManager()) {
    // Only a change of the pop-up bit touches the list; a visible window that gains the bit is
    // pushed.
    if ((uOld ^ uStyle) & WS_ORB_POPUP) {
      if ((uStyle & WS_ORB_POPUP) && IsVisible())
        pManager->PushPopup(this);
      else
        pManager->RemovePopup(this);
    }
  }
  // The hit mask is rebuilt whenever the new style has the bit, even if it had it before.
  if (uStyle & WS_ORB_HIT_MASK) BuildHitMask();
}

// ---- notifications and messages --------------------------------------------------

intptr_t COrbWnd::NotifyParent(uint32_t uEvent, uintptr_t wParam, intptr_t lParam) {
  COrbWnd* pParent = m_pParent;
  if (!pParent) return 0;
  // Hover events reach the parent only when it has asked for them with SetNotifyHover.
  if (uEvent == EV_HOVER && !pParent->m_bNotifyHover) return 0;
  COrbGUIManager* pManager = GetManager();
  // A click with Shift held first sends a Shift-click event. That handler may destroy or relink
  // this window, so the window's liveness is checked and the parent re-read before the plain click
  // is sent.
  if (uEvent == EV_CLICK && pManager && pManager->IsKeyDown(platform::Vk::kShift)) {
    pParent->OnNotify(this, EV_SHIFT_CLICK, wParam, lParam);
    if (pManager && !pManager->IsLiveWnd(this)) return 0;
    pParent = m_pParent;
    if (!pParent) return 0;
  }
  return pParent->OnNotify(this, uEvent, wParam, lParam);
}

intptr_t COrbWnd::WndProc(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  using namespace platform;
  // A left or right press lifts the window's top-level ancestor, unless some ancestor is in the
  // top group.
  if ((uMsg == Msg::kLButtonDown || uMsg == Msg::kRButtonDown) && m_pParent && !IsType(WT_ROOT)) {
    bool bTopGroupAncestor = false;
    for (COrbWnd* p = m_pParent; p; p = p->m_pParent)
      if (p->m_Prop.m_uStyle & WS_ORB_TOP_GROUP) bTopGroupAncestor = true;
    if (!bTopGroupAncestor) BringTopLevelToTop();
  }
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  const unsigned uFlags = static_cast<unsigned>(wParam);
  intptr_t nResult = 0;
  switch (uMsg) {
    case Msg::kLButtonDown: OnLButtonDown(uFlags, x, y); break;
    case Msg::kLButtonUp: OnLButtonUp(uFlags, x, y); break;
    case Msg::kLButtonDblClk: OnLButtonDblClk(uFlags, x, y); break;
    case Msg::kRButtonDown: OnRButtonDown(uFlags, x, y); break;
    case Msg::kRButtonUp: OnRButtonUp(uFlags, x, y); break;
    case Msg::kRButtonDblClk: OnRButtonDblClk(uFlags, x, y); break;
    case Msg::kMButtonDown: OnMButtonDown(uFlags, x, y); break;
    case Msg::kMButtonUp: OnMButtonUp(uFlags, x, y); break;
    case Msg::kMButtonDblClk: OnMButtonDblClk(uFlags, x, y); break;
    case Msg::kMouseWheel:
      // The low word of wParam is the key flags and the high word is the signed delta, so 0xFF88
      // becomes -120.
      OnMouseWheel(LoWord(wParam), static_cast<int16_t>(HiWord(wParam)), x, y);
      break;
    case Msg::kMouseMove: OnMouseMove(uFlags, x, y); break;
    case Msg::kImeChar: OnImeChar(wParam, lParam); break;
    case Msg::kSetCursor: nResult = OnSetCursor() ? 1 : 0; break;
    case Msg::kKeyDown: OnKeyDown(static_cast<unsigned>(wParam), lParam); break;
    case Msg::kKeyUp: OnKeyUp(static_cast<unsigned>(wParam), lParam); break;
    // Only the low byte of wParam is passed, as a signed char.
    case Msg::kChar: OnChar(static_cast<signed char>(wParam & 0xFF), lParam); break;
    case Msg::kSysKeyDown:
      NotifyParent(EV_KEY_PRESSED, wParam, lParam);
      // The first notification may destroy the window, which clears the manager, so the second is
      // sent only if it survived.
      if (!m_Prop.m_pManager) return 0;
      NotifyParent(EV_KEY_PRESSED_2, wParam, lParam);
      break;
    case Msg::kSysKeyUp: NotifyParent(EV_KEY_PRESSED, wParam, lParam); break;
    default: return 0;
  }
  COrbGUIManager* pManager = GetManager();
  // A parent with the forward style learns of every handled message after this window, with the
  // message id as wParam and the original wParam as lParam.
  if (pManager && pManager->IsLiveWnd(this) && m_pParent &&
      (m_pParent->m_Prop.m_uStyle & WS_ORB_FORWARD))
    NotifyParent(EV_CHILD_MESSAGE, uMsg, static_cast<intptr_t>(wParam));
  // Only set-cursor returns the handler's answer; every other message gives 0.
  return uMsg == Msg::kSetCursor ? nResult : 0;
}

bool COrbWnd::BubbleWheel(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  if (uMsg != platform::Msg::kMouseWheel) return false;
  COrbGUIManager* pManager = GetManager();
  const bool bTaken = OnMouseWheel(platform::LoWord(wParam),
                                   static_cast<int16_t>(platform::HiWord(wParam)),
                                   platform::GET_X_LPARAM(lParam), platform::GET_Y_LPARAM(lParam));
  // The wheel climbs toward the root until some window takes it. The root, or a window without a
  // parent, ends the climb.
  if (bTaken || IsType(WT_ROOT) || !m_pParent) return bTaken;
  // A window destroyed by its own handler reports the wheel as taken, so the climb stops.
  if (pManager && !pManager->IsLiveWnd(this)) return true;
  return m_pParent->BubbleWheel(uMsg, wParam, lParam);
}

// ---- fonts, sounds, hooks ---------------------------------------------------------

void COrbWnd::SetFont(const char* szFontName, int nSize) {
  m_Prop.m_strFontName = szFontName ? szFontName : "";
  // The name and size are stored even when no slot matches, and the size is truncated to 8 bits.
  m_Prop.m_nFontSize = static_cast<uint8_t>(nSize);
  COrbGUIManager* pManager = GetManager();
  if (!pManager) return;
  const bool bFT = m_bUseFreeType;
  int nSlot = 0;
  int nUsed = nSize;
  // With FreeType, some sizes draw one step larger, e.g. 12 uses slot 1 at 14. Without it, 13 and
  // 15 move to the face-less slots 8 and 9. Sizes 18 and 19 share slot 7. An unknown size keeps
  // the previous slot and used size.
  switch (nSize) {
    case 12: nSlot = 1; if (bFT) nUsed = 14; break;
    case 13: nSlot = bFT ? 2 : 8; if (bFT) nUsed = 15; break;
    case 14: nSlot = 3; break;
    case 15: nSlot = bFT ? 4 : 9; break;
    case 16: nSlot = 5; if (bFT) nUsed = 17; break;
    case 17: nSlot = 6; break;
    case 18: nSlot = 7; if (bFT) nUsed = 19; break;
    case 19: nSlot = 7; break;
    default: return;  // the slot stays as it is
  }
  m_Prop.m_pFont = pManager->GetFontSlot(nSlot);
  m_Prop.m_nFontSizeUsed = static_cast<uint8_t>(nUsed);
}

bool COrbWnd::SetFontFace(const char* szFontName, int nSize) {
  COrbGUIManager* pManager = GetManager();
  // Fails without a manager or when the manager has FreeType off. Only the two listed face names
  // switch this window's flag on, and nothing here switches it off.
  if (!pManager || !pManager->GetUseFreeType()) return false;
  const std::string strName = szFontName ? szFontName : "";
  if (strName == "黑体" || strName == "楷体") m_bUseFreeType = 1;
  SetFont(szFontName, nSize);
  return true;
}

void COrbWnd::PlaySound(int nIndex) {
  COrbGUIManager* pManager = GetManager();
  // Only sound indices 0 to 2 reach the handler, and only when one is set.
  if (!pManager || !pManager->GetGUIHandler() || nIndex < 0 || nIndex > 2) return;
  pManager->GetGUIHandler()->PlaySound(this, m_Prop.m_strSoundNames[nIndex].c_str());
}

void COrbWnd::RegisterHook(IOrbHook* pHook, unsigned uFirstMsg, bool bFilter, bool bLast) {
  // Hooks live in the key processor, so a window without a manager cannot register one.
  if (COrbGUIManager* pManager = GetManager())
    pManager->GetKeyMsgProc().RegisterHook(pHook, uFirstMsg, bFilter, bLast);
}

void COrbWnd::UnRegisterHook(IOrbHook* pHook, bool bFilter) {
  if (COrbGUIManager* pManager = GetManager())
    pManager->GetKeyMsgProc().UnRegisterHook(pHook, bFilter);
}

void COrbWnd::AddHookMsg(IOrbHook* pHook, unsigned uMsg, bool bFilter) {
  if (COrbGUIManager* pManager = GetManager())
    pManager->GetKeyMsgProc().AddHookMsg(pHook, uMsg, bFilter);
}

// ---- mouse handlers, name board, tips ---------------------------------------------

void COrbWnd::CreateMouseHandlers() {
  // Existing handlers are deleted first, so repeated calls do not stack handlers.
  DestroyMouseHandlers();
  m_pDragHandler = new CWndDragHandler(this);
  m_pNormalHandler = new CNormalHandler(this);
}

void COrbWnd::DestroyMouseHandlers() {
  delete m_pNormalHandler;
  m_pNormalHandler = nullptr;
  delete m_pDragHandler;
  m_pDragHandler = nullptr;
}

void COrbWnd::CreateNameBoard(const char* szLayoutName) {
  COrbGUIManager* pManager = GetManager();
  // Only one name board exists per manager; later calls return at once.
  if (!pManager || pManager->GetNameBoard()) return;
  COrbWnd* pBoard = CWndClassInfo::Create("CNameBoard");
  if (!pBoard) return;
  // The class is looked up by name. If the layout fails to load, the window is deleted and no
  // board is recorded.
  if (pBoard->CreateFromLayout(szLayoutName, pManager->GetRoot()) != 0) {
    delete pBoard;
    return;
  }
  // Auto-delete lets the root's DestroyChildren free the board. It starts hidden and without a
  // sound.
  pBoard->m_Prop.m_bAutoDelete = 1;
  pBoard->HideSilently();
  pManager->SetNameBoard(pBoard);
}

void COrbWnd::ShowNameBoard(const char* szText, int x, int nValue) {
  COrbGUIManager* pManager = GetManager();
  if (!pManager) return;
  // The text and value are kept in the manager even when no board exists yet.
  pManager->NameBoardText() = szText ? szText : "";
  pManager->NameBoardValue() = nValue;
  if (COrbWnd* pBoard = pManager->GetNameBoard()) {
    pBoard->SetText(szText);
    pBoard->ShowWnd(true);
  }
}

const char* COrbWnd::GetNameBoardText() {
  COrbGUIManager* pManager = GetManager();
  return pManager ? pManager->NameBoardText().c_str() : "";
}

int COrbWnd::GetNameBoardValue() {
  COrbGUIManager* pManager = GetManager();
  return pManager ? pManager->NameBoardValue() : 0;
}

void COrbWnd::ShowTip() {
  COrbGUIManager* pManager = GetManager();
  COrbWnd* pTip = pManager ? pManager->GetTipWnd() : nullptr;
  if (!pTip || m_Prop.m_strTipText.empty()) return;
  // The text is handed over before placing, so PlaceTip uses the size the tip has after receiving
  // it.
  pTip->ReceiveTipText(m_Prop.m_strTipText.c_str(), this);
  pManager->PlaceTip(pTip, this);
  pTip->ShowWnd(true);
}

// The first tip window takes the title and the text, the second the extra
// text; each gets its pair of tip images.
void COrbWnd::ShowTipEx() {
  COrbGUIManager* pManager = GetManager();
  if (!pManager) return;
  COrbWnd* pTip = pManager->GetTipWnd();
  COrbWnd* pBind = pManager->GetBindWnd();
  if (pTip) {
    pTip->ReceiveTipText((m_Prop.m_strTipTitle + m_Prop.m_strTipText2).c_str(), this);
    pTip->ReceiveTipImages(m_Prop.m_strTipImages[0].c_str(), m_Prop.m_strTipImages[1].c_str());
    pManager->PlaceTip(pTip, this);
    pTip->ShowWnd(true);
  }
  if (pBind && !m_Prop.m_strTipExtra.empty()) {
    pBind->ReceiveTipText(m_Prop.m_strTipExtra.c_str(), this);
    pBind->ReceiveTipImages(m_Prop.m_strTipImages[2].c_str(), m_Prop.m_strTipImages[3].c_str());
    // The bind window is placed against the first tip when there is one, otherwise against this
    // window.
    pManager->PlaceTip(pBind, pTip ? pTip : this);
    pBind->ShowWnd(true);
  }
}

COrbWnd* COrbWnd::GetTopWnd() {
  if (!m_pParent) return this;
  // The answer is whatever the parent's OnNotify returns; the base OnNotify gives 0, which becomes
  // null.
  return reinterpret_cast<COrbWnd*>(NotifyParent(EV_GET_TOP_WND, 0, 0));
}

OrbPoint COrbWnd::GetMouseInWindow() const {
  COrbGUIManager* pManager = GetManager();
  if (!pManager) return {};
  const OrbPoint pt = pManager->GetMouseMsgProc().GetMouse();
  // The mouse position minus the window's root-pixel origin.
  return {pt.x - m_Prop.m_nX, pt.y - m_Prop.m_nY};
}

std::string COrbWnd::GetDebugInfo() {
  char szLine[256];
  std::string str;
  const OrbPoint ptMouse = GetManager() ? GetManager()->GetMouseMsgProc().GetMouse() : OrbPoint{};
  const int nRelX = m_pParent ? m_Prop.m_nX - m_pParent->m_Prop.m_nX : m_Prop.m_nX;
  const int nRelY = m_pParent ? m_Prop.m_nY - m_pParent->m_Prop.m_nY : m_Prop.m_nY;
  std::snprintf(szLine, sizeof szLine, "#r窗口全局位置：(%d,%d)", m_Prop.m_nX, m_Prop.m_nY);
  str += szLine;
  std::snprintf(szLine, sizeof szLine, "#r窗口相对位置：(%d,%d)", nRelX, nRelY);
  str += szLine;
  std::snprintf(szLine, sizeof szLine, "#r鼠标全局位置：(%d,%d)", ptMouse.x, ptMouse.y);
  str += szLine;
  std::snprintf(szLine, sizeof szLine, "#r鼠标相对位置：(%d,%d)", ptMouse.x - m_Prop.m_nX,
                ptMouse.y - m_Prop.m_nY);
  str += szLine;
  str += "#r#m>父窗口:#r#n";
  // Ancestors are listed from the parent up to the root; an unnamed window shows its class name.
  bool bFirst = true;
  for (COrbWnd* p = m_pParent; p; p = p->m_pParent) {
    if (!bFirst) str += "#M => #n";
    str += p->m_Prop.m_strName.empty() ? p->GetClassName() : p->m_Prop.m_strName;
    bFirst = false;
  }
  str += "#r#G(1)当前：";
  str += m_Prop.m_strName.empty() ? GetClassName() : m_Prop.m_strName;
  return str;
}

// ---- simple accessors and hooks -------------------------------------------------

int COrbWnd::OnKeyTrack(unsigned uKey, int nPhase) { return 0; }
void COrbWnd::Hook8(int, int, int, int, int) {}
void COrbWnd::Hook11(int, int, int) {}
void COrbWnd::OnPaint() {}
void COrbWnd::OnFrameEnd() {}
void COrbWnd::OnLayoutDone() {}
bool COrbWnd::IsPressed() { return false; }
void COrbWnd::SetTopFlag(bool bTop) { m_Prop.m_bTopFlag = bTop; }
bool COrbWnd::GetTopFlag() { return m_Prop.m_bTopFlag != 0; }
bool COrbWnd::Hook36() { return false; }
void COrbWnd::Hook37(int) {}
void COrbWnd::SetSkipRender(bool b) { m_bSkipRender = b; }
void COrbWnd::SetDblClkNotify(bool b) { m_bDblClkNotify = b; }
void COrbWnd::SetHitEnabled(bool b) { m_bHitEnabled = b; }
bool COrbWnd::GetHitEnabled() { return m_bHitEnabled != 0; }
void COrbWnd::Hook53(int) {}
const char* COrbWnd::GetText() { return m_Prop.m_strText.c_str(); }
void COrbWnd::SetText(const char* szText) { m_Prop.m_strText = szText ? szText : ""; }
void COrbWnd::ReplaceSel(const char*) {}

CImageSet* COrbWnd::GetImageSet(const ImageSetKey& key) {
  // Only key kind 1 maps to image sets; any other kind or index gives null.
  if (key.nKind != 1) return nullptr;
  switch (key.nIndex) {
    case IMG_EXTRA: return &m_Prop.m_ImageExtra;
    case IMG_FRAME: return &m_Prop.m_ImageFrame;
    case IMG_NORMAL: return &m_Prop.m_ImageNormal;
    case IMG_DISABLED: return &m_Prop.m_ImageDisabled;
    default: return nullptr;
  }
}

void COrbWnd::SetTextColour(const ImageSetKey& key, uint32_t uArgb) {
  // Indices other than normal and disabled are ignored. The getter returns the normal colour for
  // any index other than disabled.
  if (key.nIndex == IMG_NORMAL) m_Prop.m_uTextColour[0] = uArgb;
  if (key.nIndex == IMG_DISABLED) m_Prop.m_uTextColour[1] = uArgb;
}

uint32_t COrbWnd::GetTextColour(const ImageSetKey& key) {
  return key.nIndex == IMG_DISABLED ? m_Prop.m_uTextColour[1] : m_Prop.m_uTextColour[0];
}

void COrbWnd::SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) {
  if (key.nIndex == IMG_NORMAL) m_Prop.m_uEdgeColour[0] = uArgb;
  if (key.nIndex == IMG_DISABLED) m_Prop.m_uEdgeColour[1] = uArgb;
}

uint32_t COrbWnd::GetEdgeColour(const ImageSetKey& key) {
  return key.nIndex == IMG_DISABLED ? m_Prop.m_uEdgeColour[1] : m_Prop.m_uEdgeColour[0];
}

void COrbWnd::SetTextParamA(float f) { m_Prop.m_fTextParam[0] = f; }
void COrbWnd::SetTextParamB(float f) { m_Prop.m_fTextParam[1] = f; }
float COrbWnd::GetTextParamA() { return m_Prop.m_fTextParam[0]; }
float COrbWnd::GetTextParamB() { return m_Prop.m_fTextParam[1]; }
COrbWnd* COrbWnd::GetPart(int nKind) { return nKind == 1 ? this : nullptr; }
COrbWnd* COrbWnd::GetCarriedWnd() {
  return GetManager() ? GetManager()->GetCarriedWnd() : nullptr;
}
// WT_ANY matches every window.
bool COrbWnd::IsType(uint32_t uType) { return uType == WT_ANY || m_Prop.m_uType == uType; }
bool COrbWnd::IsActive() { return IsEnabled() && m_bAcceptInput; }
void COrbWnd::OnLayoutLoaded() {}
void COrbWnd::OnParentMoved(int, int) {}
bool COrbWnd::CanMove(const OrbPoint&) { return IsMovable(); }
void COrbWnd::OnMoved(int, int) {}
void COrbWnd::OnShow(bool) {}
void COrbWnd::OnHeld(int, int) {}
void COrbWnd::OnDragging(const OrbPoint&, const OrbPoint&) {}
void COrbWnd::Hook83(int) {}
bool COrbWnd::Hook84(int) { return true; }
bool COrbWnd::Hook85(int, int) { return true; }
int COrbWnd::GetScreenWidth() { return 0; }
int COrbWnd::GetScreenHeight() { return 0; }
bool COrbWnd::Hook88(int) { return false; }
void COrbWnd::Hook89(int, int, int) {}
void COrbWnd::ReceiveTipText(const char*, COrbWnd*) {}
void COrbWnd::ReceiveTipImages(const char*, const char*) {}
void COrbWnd::Hook92(int, int, int, int) {}
void COrbWnd::Hook93(int, int, int, int, int) {}
void COrbWnd::Hook94(int, int) {}
// Returns the previous setting, so a caller can restore it later.
bool COrbWnd::SetNotifyHover(bool b) {
  const bool bOld = m_bNotifyHover != 0;
  m_bNotifyHover = b;
  return bOld;
}
int COrbWnd::IsModeless() { return 0; }
intptr_t COrbWnd::OnNotify(COrbWnd*, uint32_t, uintptr_t, intptr_t) { return 0; }
void COrbWnd::OnActivate(bool) {}
void COrbWnd::OnCreate() {}
void COrbWnd::OnDestroy() {}
void COrbWnd::OnLayoutParam(const char*) {}
void COrbWnd::OnChar(signed char, intptr_t) {}
void COrbWnd::OnImeChar(uintptr_t, intptr_t) {}
void COrbWnd::OnKeyDown(unsigned, intptr_t) {}
void COrbWnd::OnKeyUp(unsigned, intptr_t) {}

void COrbWnd::OnLButtonDblClk(unsigned uFlags, int x, int y) {
  // The point is passed in root pixels: the window's origin plus x and y.
  if (m_bDblClkNotify)
    NotifyParent(EV_DBLCLK_NOTIFY, static_cast<uintptr_t>(m_Prop.m_nX + x), m_Prop.m_nY + y);
}

void COrbWnd::OnLButtonDown(unsigned, int, int) {}
void COrbWnd::OnLButtonUp(unsigned, int, int) {}
void COrbWnd::OnMButtonDblClk(unsigned, int, int) {}
void COrbWnd::OnMButtonDown(unsigned, int, int) {}
void COrbWnd::OnMButtonUp(unsigned, int, int) {}
void COrbWnd::OnMouseMove(unsigned, int, int) {}

// The base logs the wheel and returns false, so BubbleWheel carries it on to the parent.
bool COrbWnd::OnMouseWheel(unsigned uKeyFlags, int nDelta, int x, int y) {
  char szLine[512];
  std::snprintf(szLine, sizeof szLine, "%s %s [%d (%d, %d)]\n", "OrbGui::COrbWnd::OnMouseWheel",
                m_Prop.m_strName.c_str(), nDelta, x, y);
  platform::DebugOutput(szLine);
  return false;
}

void COrbWnd::OnRButtonDblClk(unsigned, int, int) {}
void COrbWnd::OnRButtonDown(unsigned, int, int) {}
void COrbWnd::OnRButtonUp(unsigned, int, int) {}
bool COrbWnd::OnSetCursor() { return true; }
void COrbWnd::SetEdgeMode(int nMode) { m_nEdgeMode = nMode; }
int COrbWnd::GetEdgeMode() { return m_nEdgeMode; }
void COrbWnd::Hook121(int) {}
bool COrbWnd::Hook122() { return false; }
int COrbWnd::GetScrollValue() { return 0; }
void COrbWnd::OnDragBegin() {}
void COrbWnd::OnDragEnd() {}

}  // namespace OrbGui
