/*
 * Keyboard dispatch for one GUI root. ProcessMessage runs pre-hooks and the Escape rule, then
 * gives the message only to a key-capturing pop-up, or runs NormalDispatch and afterwards the
 * newest pop-up. NormalDispatch feeds registered windows, may end a drag, offers keys to tracking
 * windows, then filter hooks, then the focus window. The two priority-keyed hook maps are also run
 * by the mouse processor.
 */
#include "KE_GUI/input/COrbKeyMsgProc.h"

#include <algorithm>

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/input/COrbMouseMsgProc.h"
#include "KE_GUI/input/IOrbHook.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/window.h"

namespace OrbGui {

namespace {

// Tracking phases of OnKeyTrack.
enum KeyTrackPhase : int { KEY_TRACK_OTHER = 0, KEY_TRACK_Z_DOWN = 1, KEY_TRACK_Z_UP = 2 };

bool IsTrackedKey(uintptr_t uKey) {
  return uKey != platform::Vk::kTab && !(uKey >= platform::Vk::kF1 && uKey <= platform::Vk::kF12);
}

}  // namespace

COrbKeyMsgProc::COrbKeyMsgProc(COrbGUIManager* pManager) : m_pManager(pManager) {}

// ---- hooks ---------------------------------------------------------------------------

void COrbKeyMsgProc::RegisterHook(IOrbHook* pHook, unsigned uFirstMsg, bool bFilter, bool bLast) {
  if (!pHook) {
    Log(WL_ERROR, M_UI, "COrbGUIManager::RegisterHook 函数中，传入空指针。");
    return;
  }
  HookMap& map = Map(bFilter);
  int nPriority = 0;
  // Map keys are priorities run lowest first: with keys 0 and 3, bLast gives 4, otherwise -1; an
  // empty map gives 0.
  if (!map.empty()) nPriority = bLast ? map.rbegin()->first + 1 : map.begin()->first - 1;
  // The key is always unused, so operator[] makes a fresh entry and no hook is replaced.
  CHookEntry& entry = map[nPriority];
  entry.pHook = pHook;
  entry.vecMsgs.push_back(uFirstMsg);
}

void COrbKeyMsgProc::UnRegisterHook(IOrbHook* pHook, bool bFilter) {
  if (!pHook) {
    Log(WL_ERROR, M_UI, "COrbGUIManager::UnRegisterHook 函数中，传入空指针。");
    return;
  }
  HookMap& map = Map(bFilter);
  // Erases every entry of the hook, so a hook registered twice is removed at once.
  for (auto it = map.begin(); it != map.end();)
    it = it->second.pHook == pHook ? map.erase(it) : std::next(it);
}

void COrbKeyMsgProc::AddHookMsg(IOrbHook* pHook, unsigned uMsg, bool bFilter) {
  if (!pHook) {
    Log(WL_ERROR, M_UI, "COrbGUIManager::AddHookMsg 函数中，传入空指针。");
    return;
  }
  for (auto& item : Map(bFilter)) {
    if (item.second.pHook != pHook) continue;
    item.second.vecMsgs.push_back(uMsg);
    return;
  }
  Log(WL_ERROR, M_UI, "IOrbHook 没有被注册：msg = 【%d】", uMsg);
}

bool COrbKeyMsgProc::Wants(const CHookEntry& entry, unsigned uMsg) {
  return std::find(entry.vecMsgs.begin(), entry.vecMsgs.end(), uMsg) != entry.vecMsgs.end();
}

// A hook may unregister hooks while it runs, so the hooks to call are taken
// first and each is checked again before its call.
void COrbKeyMsgProc::RunPreHooks(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  std::vector<int> vecKeys;
  for (const auto& item : m_mapPre)
    if (Wants(item.second, uMsg)) vecKeys.push_back(item.first);
  for (int nKey : vecKeys) {
    // Looked up again because the hook may have erased entries, which would leave a kept iterator
    // dangling.
    auto it = m_mapPre.find(nKey);
    if (it != m_mapPre.end()) it->second.pHook->OnHook(uMsg, wParam, lParam);
  }
}

bool COrbKeyMsgProc::RunFilterHooks(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  std::vector<int> vecKeys;
  for (const auto& item : m_mapFilter)
    if (Wants(item.second, uMsg)) vecKeys.push_back(item.first);
  for (int nKey : vecKeys) {
    auto it = m_mapFilter.find(nKey);
    // The first hook, lowest key first, returning true consumes the message; the rest never see
    // it.
    if (it != m_mapFilter.end() && it->second.pHook->OnHook(uMsg, wParam, lParam)) return true;
  }
  return false;
}

void COrbKeyMsgProc::AddKeyTrack(COrbWnd* pWnd) {
  if (pWnd && std::find(m_vecKeyTrack.begin(), m_vecKeyTrack.end(), pWnd) == m_vecKeyTrack.end())
    m_vecKeyTrack.push_back(pWnd);
}

void COrbKeyMsgProc::RemoveKeyTrack(COrbWnd* pWnd) {
  m_vecKeyTrack.erase(std::remove(m_vecKeyTrack.begin(), m_vecKeyTrack.end(), pWnd),
                      m_vecKeyTrack.end());
}

// ---- dispatch ------------------------------------------------------------------------

intptr_t COrbKeyMsgProc::ProcessMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  RunPreHooks(uMsg, wParam, lParam);
  // Only an Escape key-down is stopped, after the pre-hooks saw it; its key-up still dispatches.
  if (uMsg == platform::Msg::kKeyDown && wParam == platform::Vk::kEscape && !m_bEscapeAllowed) return 0;

  COrbWnd* pPopup = m_pManager->GetNewestPopup();
  if (pPopup && pPopup->IsVisible()) {
    if (pPopup->GetKeyCapture()) return pPopup->WndProc(uMsg, wParam, lParam);
    const intptr_t nResult = NormalDispatch(uMsg, wParam, lParam);
    // The pop-up is called only if the dispatch left it newest and live; the dispatch's result is
    // returned, not the pop-up's.
    if (m_pManager->GetNewestPopup() == pPopup && m_pManager->IsLiveWnd(pPopup))
      pPopup->WndProc(uMsg, wParam, lParam);
    return nResult;
  }
  return NormalDispatch(uMsg, wParam, lParam);
}

bool COrbKeyMsgProc::OfferToKeyTrack(unsigned uMsg, uintptr_t wParam) {
  if (m_vecKeyTrack.empty() || !IsTrackedKey(wParam)) return true;
  int nPhase = KEY_TRACK_OTHER;
  if (wParam == 'Z' && uMsg == platform::Msg::kKeyDown) nPhase = KEY_TRACK_Z_DOWN;
  if (wParam == 'Z' && uMsg == platform::Msg::kKeyUp) nPhase = KEY_TRACK_Z_UP;
  // A copy, as OnKeyTrack may change the list; windows that died meanwhile are skipped.
  const std::vector<COrbWnd*> vecTrack = m_vecKeyTrack;
  // Z key-down gives phase 1 and Z key-up phase 2, any other key 0; the first live window
  // answering 0 stops the dispatch before the focus window.
  for (COrbWnd* pWnd : vecTrack)
    if (m_pManager->IsLiveWnd(pWnd) && pWnd->OnKeyTrack(static_cast<unsigned>(wParam), nPhase) == 0)
      return false;
  return true;
}

intptr_t COrbKeyMsgProc::NormalDispatch(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  const std::vector<COrbWnd*> vecRegistered = m_pManager->GetRegisteredWnds();
  // A copy is iterated since WndProc may change registrations; each live enabled registered window
  // gets every message, focused or not.
  for (COrbWnd* pWnd : vecRegistered)
    if (m_pManager->IsLiveWnd(pWnd) && pWnd->IsEnabled()) pWnd->WndProc(uMsg, wParam, lParam);

  // A key while a drag runs and the mouse has left the window: the drag ends
  // by a release where the mouse was last seen.
  if (!m_bKeysEnabled && m_pfnMouseInside && !m_pfnMouseInside()) {
    COrbMouseMsgProc& mouse = m_pManager->GetMouseMsgProc();
    // Root pixels times the scale give the client coordinates that ToRootPixels divides back: x
    // 100 at scale 1.5 is sent as 150.
    mouse.ProcessMessage(platform::Msg::kLButtonUp, 0,
                         platform::MakeLParam(static_cast<int>(mouse.GetMouseX() *
                                                               m_pManager->GetScaleX()),
                                              static_cast<int>(mouse.GetMouseY() *
                                                               m_pManager->GetScaleY())));
  }
  if (uMsg == platform::Msg::kKeyDown || uMsg == platform::Msg::kKeyUp) {
    if (!OfferToKeyTrack(uMsg, wParam)) return 0;
  }
  COrbWnd* pFocus = m_pManager->GetFocus();
  if (!pFocus || !m_pManager->IsLiveWnd(pFocus)) return 0;
  // Filter hooks run only with a live focus window; a consumed message gives 1, NormalDispatch's
  // only nonzero result.
  if (RunFilterHooks(uMsg, wParam, lParam)) return 1;
  // Read again because a filter hook may have moved or destroyed the focus.
  pFocus = m_pManager->GetFocus();
  if (!pFocus || !m_pManager->IsLiveWnd(pFocus) || !pFocus->IsEnabled()) return 0;
  // A registered focus window already had the message in the loop above, so it is not sent twice.
  if (std::find(vecRegistered.begin(), vecRegistered.end(), pFocus) != vecRegistered.end())
    return 0;
  pFocus->WndProc(uMsg, wParam, lParam);
  return 0;
}

}  // namespace OrbGui
