// Keyboard dispatch of one GUI root: pre-hooks, the escape rule, pop-ups with
// key capture, the registration list, key tracking, filter hooks and the
// focus window. Also keeps the hook maps the mouse processor consults.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace OrbGui {

class COrbGUIManager;
class COrbWnd;
class IOrbHook;

class COrbKeyMsgProc {
 public:
  explicit COrbKeyMsgProc(COrbGUIManager* pManager);

  intptr_t ProcessMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam);

  // Priority one above the highest (bLast) or one below the lowest; the
  // hook starts with uFirstMsg in its list. Null hooks are refused with a log
  // line.
  void RegisterHook(IOrbHook* pHook, unsigned uFirstMsg, bool bFilter, bool bLast);
  void UnRegisterHook(IOrbHook* pHook, bool bFilter);
  void AddHookMsg(IOrbHook* pHook, unsigned uMsg, bool bFilter);

  // Pre-hooks see the message; their answers are ignored.
  void RunPreHooks(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  // True when a filter hook consumed the message.
  bool RunFilterHooks(unsigned uMsg, uintptr_t wParam, intptr_t lParam);

  void SetKeysEnabled(bool b) { m_bKeysEnabled = b; }
  bool GetKeysEnabled() const { return m_bKeysEnabled; }
  void SetEscapeAllowed(bool b) { m_bEscapeAllowed = b; }
  bool GetEscapeAllowed() const { return m_bEscapeAllowed; }

  // Windows offered every key (other than Tab and F1..F12) before the focus.
  void AddKeyTrack(COrbWnd* pWnd);
  void RemoveKeyTrack(COrbWnd* pWnd);

  // Tells whether the mouse is inside the application window; a drag is ended
  // when a key arrives while it is outside. Unknown (inside) by default.
  void SetMouseInsideQuery(bool (*pfnInside)()) { m_pfnMouseInside = pfnInside; }

 private:
  struct CHookEntry {
    IOrbHook* pHook = nullptr;
    std::vector<unsigned> vecMsgs;
  };
  using HookMap = std::map<int, CHookEntry>;

  HookMap& Map(bool bFilter) { return bFilter ? m_mapFilter : m_mapPre; }
  static bool Wants(const CHookEntry& entry, unsigned uMsg);
  intptr_t NormalDispatch(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  // False when a tracking window's zero answer ends the dispatch.
  bool OfferToKeyTrack(unsigned uMsg, uintptr_t wParam);

  COrbGUIManager* m_pManager;
  bool m_bKeysEnabled = true;
  bool m_bEscapeAllowed = true;
  HookMap m_mapPre;
  HookMap m_mapFilter;
  std::vector<COrbWnd*> m_vecKeyTrack;
  bool (*m_pfnMouseInside)() = nullptr;
};

}  // namespace OrbGui
