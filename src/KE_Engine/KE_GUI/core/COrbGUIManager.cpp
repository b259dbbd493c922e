/*
 * Holds the state all windows of one root share and routes the application's messages. The
 * constructor builds the key and mouse processors, reads the layout index and opens the faces of
 * font slots 1 to 9. MsgProc sends key messages to the key processor, mouse messages to the mouse
 * processor and set-cursor messages to OnSetCursor, which refreshes the hovered window through
 * FindWindowAt. Render uses that hover to update the tip, then draws the root and the pop-ups. The
 * pop-up list is linked through each window's m_pNextPopup, and ForgetWnd clears every pointer the
 * manager keeps to a window being destroyed.
 */
#include "KE_GUI/core/COrbGUIManager.h"

#include <algorithm>

#include "KE_GUI/core/COrbDraw.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/input/COrbKeyMsgProc.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Layout/COrbLayoutStore.h"
#include "platform/window.h"

namespace OrbGui {

const char* const COrbGUIManager::kKaiFontFile = "resource/simkai.ttf";
const char* const COrbGUIManager::kHeiFontFile = "resource/simhei.ttf";
// Off by default, so images stay loaded whether or not a window is shown. SyncPopupList reads it.
bool COrbGUIManager::s_bLazyLoad = false;

namespace {

// One row of the slot table. A null file gives a slot with a size key and a pixel size but no
// face.
struct FontSlotSpec {
  int nSizeKey;
  const char* szFile;  // null: no face
  int nPixelSize;
};

// Slots 1 to 9.
const FontSlotSpec kFontSlots[] = {
    {12, COrbGUIManager::kKaiFontFile, 13}, {13, COrbGUIManager::kKaiFontFile, 15},
    {14, COrbGUIManager::kHeiFontFile, 14}, {15, COrbGUIManager::kHeiFontFile, 15},
    {16, COrbGUIManager::kKaiFontFile, 17}, {17, COrbGUIManager::kHeiFontFile, 17},
    {18, COrbGUIManager::kKaiFontFile, 19}, {13, nullptr, 0},
    {15, nullptr, 0},
};

// Key messages are the key-down to last-key range plus the IME character message, so IME input
// also goes to the key processor.
bool IsKeyMessage(unsigned uMsg) {
  return (uMsg >= platform::Msg::kKeyDown && uMsg <= platform::Msg::kKeyLast) ||
         uMsg == platform::Msg::kImeChar;
}

bool IsMouseMessage(unsigned uMsg) {
  return uMsg >= platform::Msg::kMouseFirst && uMsg <= platform::Msg::kMouseLast;
}

}  // namespace

// The focus starts at the root. The processors take this manager, so they are built in the body
// before the layouts and fonts are loaded.
COrbGUIManager::COrbGUIManager(COrbRootWnd* pRoot, IGUIHandler* pHandler, const char* szRootName)
    : m_strRootName(szRootName ? szRootName : ""),
      m_pRoot(pRoot),
      m_pFocus(pRoot),
      m_nArrowCursor(platform::SysCursor::kArrow),
      m_pHandler(pHandler) {
  m_pKeyProc = std::make_unique<COrbKeyMsgProc>(this);
  m_pMouseProc = std::make_unique<COrbMouseMsgProc>(this);
  LoadLayouts();
  OpenFontFaces();
}

// All ten slots, index 0 included, have their face released and the pointer cleared.
COrbGUIManager::~COrbGUIManager() {
  for (CFontSlot& slot : m_Fonts) {
    COrbDraw::ReleaseFontFace(slot.pFace);
    slot.pFace = nullptr;
  }
}

// Reads the layout index named by the root name; the layout files are parsed
// when a window first asks for them. An index that cannot be read leaves the
// manager without templates.
void COrbGUIManager::LoadLayouts() {
  // A new store replaces the current one. It is a shared_ptr, so SetLayoutStore can later put in a
  // store shared with others.
  m_pLayouts = std::make_shared<COrbLayoutStore>();
  m_pLayouts->LoadLayoutIndex(m_strRootName.c_str());
}

// Slot i reads table row i - 1 because index 0 is unused. For example, slot 3 gets size key 14,
// the Hei file and 14 pixels. Slots 8 and 9 keep size keys 13 and 15 but get no face.
void COrbGUIManager::OpenFontFaces() {
  for (int i = FONT_SLOT_FIRST; i <= FONT_SLOT_LAST; ++i) {
    const FontSlotSpec& spec = kFontSlots[i - 1];
    m_Fonts[i].nSizeKey = spec.nSizeKey;
    m_Fonts[i].nPixelSize = spec.nPixelSize;
    m_Fonts[i].pFace = spec.szFile ? COrbDraw::CreateFontFace(spec.szFile, spec.nPixelSize) : nullptr;
  }
}

// Slot 0, negative numbers and anything above 9 give null.
CFontSlot* COrbGUIManager::GetFontSlot(int nSlot) {
  if (nSlot < FONT_SLOT_FIRST || nSlot > FONT_SLOT_LAST) return nullptr;
  return &m_Fonts[nSlot];
}

// Only slots whose row names a file are checked, so the face-less slots 8 and 9 never make this
// false.
bool COrbGUIManager::HasAllFontFaces() const {
  for (int i = FONT_SLOT_FIRST; i <= FONT_SLOT_LAST; ++i)
    if (kFontSlots[i - 1].szFile && !m_Fonts[i].pFace) return false;
  return true;
}

void COrbGUIManager::ReportMissingFace(int nSizeKey) {
  // insert reports false for a size already in the set, so a second report of the same size
  // returns without logging.
  if (!m_setReportedSizes.insert(nSizeKey).second) return;
  Log(WL_WARNING, M_UI, "不支持该字号的FreeType字体:%d", nSizeKey);
}

// The top bit (0x8000) of the 16-bit state marks the key as held. A query set with
// SetKeyStateQuery replaces the platform call.
bool COrbGUIManager::IsKeyDown(int nVirtualKey) const {
  const int16_t nState =
      m_pfnKeyState ? m_pfnKeyState(nVirtualKey) : platform::GetAsyncKeyState(nVirtualKey);
  return (nState & 0x8000) != 0;
}

// ---- routing ------------------------------------------------------------------------

intptr_t COrbGUIManager::MsgProc(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  // Messages of none of these kinds return 0 without reaching any window.
  if (IsKeyMessage(uMsg)) return m_pKeyProc->ProcessMessage(uMsg, wParam, lParam);
  if (IsMouseMessage(uMsg)) return m_pMouseProc->ProcessMessage(uMsg, wParam, lParam);
  if (uMsg == platform::Msg::kSetCursor) return OnSetCursor() ? 1 : 0;
  return 0;
}

bool COrbGUIManager::OnSetCursor() {
  const int nState = m_pMouseProc->GetState();
  // During a drag or carry the hover is not recomputed, so it stays on the window it had when the
  // drag began.
  if (nState != MOUSE_STATE_DRAG && nState != MOUSE_STATE_CARRY)
    m_pHover = FindWindowAt(m_pMouseProc->GetMouseX(), m_pMouseProc->GetMouseY(), false);
  if (m_pNameBoard && m_pNameBoard->IsVisible()) {
    // While the name board is visible, -1 is passed as the cursor whatever is hovered.
    platform::SetCursor(-1);
    return true;
  }
  // A hovered window with a negative cursor, or no hovered window, gets the arrow.
  const int nCursor = m_pHover && m_pHover->GetCursor() >= 0 ? m_pHover->GetCursor()
                                                             : m_nArrowCursor;
  platform::SetCursor(nCursor);
  return true;
}

// ---- frame --------------------------------------------------------------------------

void COrbGUIManager::Render() {
  // Tips are updated before drawing, so a tip shown for a new hover is drawn in the same frame.
  UpdateTips();
  m_pRoot->RenderWindow();
  for (COrbWnd* pPopup : GetPopupsOldestFirst())
    if (IsLiveWnd(pPopup)) pPopup->RenderWindow();
  m_pRoot->OnFrameEnd();
}

// The hovered window's tip shows while it is hovered; leaving it hides the
// tip it showed.
void COrbGUIManager::UpdateTips() {
  COrbWnd* pHover = m_pHover && IsLiveWnd(m_pHover) ? m_pHover : nullptr;
  // The hover has not changed, so the tip is neither re-placed nor shown again this frame.
  if (pHover == m_pTipOwner) return;
  if (m_pTipOwner && m_pTipWnd && IsLiveWnd(m_pTipWnd)) m_pTipWnd->HideSilently();
  m_pTipOwner = nullptr;
  // A hovered window without tip text leaves the owner null, so this check runs again each frame
  // until the hover changes.
  if (pHover && !pHover->GetProperty().m_strTipText.empty() && m_pTipWnd) {
    pHover->ShowTip();
    m_pTipOwner = pHover;
  }
}

// ---- windows --------------------------------------------------------------------

void COrbGUIManager::SetActive(COrbWnd* pWnd, bool bSetFocus, bool bBringToTop) {
  if (!pWnd || pWnd == m_pFocus) return;
  if (pWnd->m_Prop.m_bActive) {
    for (COrbWnd* p = pWnd->m_pFirstChild; p; p = p->m_pFirstChild) {
      if (!p->m_Prop.m_bActive) continue;
      p->m_Prop.m_bActive = 0;
      p->OnActivate(false);
    }
    if (bSetFocus) m_pFocus = pWnd;
    return;
  }
  // The chain holds pWnd and every ancestor up to the root. When bBringToTop is set, each one is
  // lifted in its parent, so the whole branch rises.
  std::vector<COrbWnd*> vecChain;  // pWnd first, root last
  for (COrbWnd* p = pWnd; p; p = p->m_pParent) vecChain.push_back(p);
  if (bBringToTop)
    for (COrbWnd* p : vecChain) p->BringToTop();
  auto InChain = [&](COrbWnd* p) {
    return std::find(vecChain.begin(), vecChain.end(), p) != vecChain.end();
  };
  // Walks up from the old focus and deactivates each window until it reaches one on the new chain,
  // the common ancestor. A dead or null focus leaves no common ancestor.
  COrbWnd* pCommon = m_pFocus && IsLiveWnd(m_pFocus) ? m_pFocus : nullptr;
  for (; pCommon && !InChain(pCommon); pCommon = pCommon->m_pParent) {
    pCommon->m_Prop.m_bActive = 0;
    pCommon->OnActivate(false);
  }
  // From below the common ancestor down to the window.
  auto itStart = pCommon ? std::find(vecChain.begin(), vecChain.end(), pCommon) : vecChain.end();
  // Decrements first, so activation starts just below the common ancestor and ends at pWnd. For
  // chain [B, A, root] with old focus C under A, C is deactivated and only B is activated. With no
  // common ancestor, the whole chain is activated from the root down.
  for (auto it = itStart; it != vecChain.begin();) {
    --it;
    if ((*it)->m_Prop.m_bActive) continue;
    (*it)->m_Prop.m_bActive = 1;
    (*it)->OnActivate(true);
  }
  if (!pCommon && !vecChain.back()->m_Prop.m_bActive) {
    vecChain.back()->m_Prop.m_bActive = 1;
    vecChain.back()->OnActivate(true);
  }
  if (bSetFocus) m_pFocus = pWnd;
}

void COrbGUIManager::PushPopup(COrbWnd* pWnd) {
  // Removing first keeps each window in the list once and moves a repeated push to the head.
  RemovePopup(pWnd);
  pWnd->m_pNextPopup = m_pPopupHead;
  m_pPopupHead = pWnd;
}

void COrbGUIManager::RemovePopup(COrbWnd* pWnd) {
  // Walking pointer-to-link makes removing the head the same as removing from the middle. A window
  // not in the list is left alone.
  for (COrbWnd** pp = &m_pPopupHead; *pp; pp = &(*pp)->m_pNextPopup) {
    if (*pp != pWnd) continue;
    *pp = pWnd->m_pNextPopup;
    pWnd->m_pNextPopup = nullptr;
    return;
  }
}

bool COrbGUIManager::IsPopup(const COrbWnd* pWnd) const {
  for (COrbWnd* p = m_pPopupHead; p; p = p->m_pNextPopup)
    if (p == pWnd) return true;
  return false;
}

std::vector<COrbWnd*> COrbGUIManager::GetPopupsOldestFirst() const {
  std::vector<COrbWnd*> vec;
  for (COrbWnd* p = m_pPopupHead; p; p = p->m_pNextPopup) vec.push_back(p);
  // Reversed because the list is newest-first, so the newest pop-up is drawn last, on top.
  std::reverse(vec.begin(), vec.end());
  return vec;
}

void COrbGUIManager::RegisterWnd(COrbWnd* pWnd) {
  // Null and already-registered windows are ignored.
  if (pWnd && !IsRegisteredWnd(pWnd)) m_vecRegistered.push_back(pWnd);
}

void COrbGUIManager::UnRegisterWnd(COrbWnd* pWnd) {
  // Erase-remove drops every copy of the pointer.
  m_vecRegistered.erase(std::remove(m_vecRegistered.begin(), m_vecRegistered.end(), pWnd),
                        m_vecRegistered.end());
}

bool COrbGUIManager::IsRegisteredWnd(const COrbWnd* pWnd) const {
  return std::find(m_vecRegistered.begin(), m_vecRegistered.end(), pWnd) != m_vecRegistered.end();
}

COrbWnd* COrbGUIManager::FindWindowAt(COrbWnd* pWnd, int x, int y, bool bWheel) {
  // A leaf answers with its own hit test.
  if (!pWnd->m_pFirstChild) return pWnd->HitTest(x, y, bWheel) ? pWnd : nullptr;
  // Children are searched first-child first, which is the top of the z-order. Hidden children are
  // skipped, but pWnd's own visibility is not checked here.
  for (COrbWnd* pChild = pWnd->m_pFirstChild; pChild; pChild = pChild->m_pNextSibling) {
    if (!pChild->m_Prop.m_bVisible) continue;
    COrbWnd* pFound = FindWindowAt(pChild, x, y, bWheel);
    // A hit on a no-target, name-board or hit-disabled window is discarded, and the search goes on
    // to lower siblings and then to pWnd itself.
    if (pFound && !pFound->IsType(WT_NO_TARGET_8) && !pFound->IsType(WT_NAME_BOARD) &&
        pFound->m_bHitEnabled)
      return pFound;
  }
  return pWnd->HitTest(x, y, bWheel) ? pWnd : nullptr;
}

COrbWnd* COrbGUIManager::FindWindowAt(int x, int y, bool bWheel) const {
  // Only the newest pop-up is searched, and only while it is visible. A miss there falls through
  // to the root.
  if (m_pPopupHead && m_pPopupHead->IsVisible())
    if (COrbWnd* pFound = FindWindowAt(m_pPopupHead, x, y, bWheel)) return pFound;
  return FindWindowAt(m_pRoot, x, y, bWheel);
}

void COrbGUIManager::SetTipWindows(COrbWnd* pTipWnd, COrbWnd* pBindWnd) {
  m_pTipWnd = pTipWnd;
  m_pBindWnd = pBindWnd;
}

// Right of the owner at its top; left of it when the right side has no room;
// kept inside the root vertically.
// A tip hangs just below its owner, from the owner's left edge, moved left as
// far as it must to stay inside the root; where the root has no room below
// the owner it sits above it. Beside the owner it would cover the neighbours
// the player is comparing with.
void COrbGUIManager::PlaceTip(COrbWnd* pTip, COrbWnd* pOwner) {
  if (!pTip || !pOwner) return;
  const OrbRect rcOwner = pOwner->GetRect();
  const OrbRect rcRoot = m_pRoot->GetRect();
  const int nWidth = pTip->GetWidth();
  const int nHeight = pTip->GetHeight();
  // For a 1024x768 root, an owner at left 1000, top 680, bottom 700 and a 200x100 tip: x = max(0,
  // min(1000, 824)) = 824. y = 704, and 804 > 768, so y = max(0, 680 - 4 - 100) = 576.
  const int x = std::max(rcRoot.left, std::min(rcOwner.left, rcRoot.right - nWidth));
  int y = rcOwner.bottom + kTipGap;
  if (y + nHeight > rcRoot.bottom) y = std::max(rcRoot.top, rcOwner.top - kTipGap - nHeight);
  pTip->SetWndRect({x, y, x + nWidth, y + nHeight});
}

// Focus is not cleared here; Destroy moves it to the parent.
void COrbGUIManager::ForgetWnd(COrbWnd* pWnd) {
  m_pMouseProc->ForgetWnd(pWnd);
  m_pKeyProc->RemoveKeyTrack(pWnd);
  if (m_pHover == pWnd) {
    m_pHover = nullptr;
    // Losing the hovered window hides the name board, unless the board is the window being
    // forgotten.
    if (m_pNameBoard && m_pNameBoard != pWnd && IsLiveWnd(m_pNameBoard))
      m_pNameBoard->HideSilently();
  }
  if (m_pTipOwner == pWnd) m_pTipOwner = nullptr;
  if (m_pCarried == pWnd) m_pCarried = nullptr;
  if (m_pTipWnd == pWnd) m_pTipWnd = nullptr;
  if (m_pBindWnd == pWnd) m_pBindWnd = nullptr;
  if (m_pNameBoard == pWnd) m_pNameBoard = nullptr;
}

}  // namespace OrbGui
