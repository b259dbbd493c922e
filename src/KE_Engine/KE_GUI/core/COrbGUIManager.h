// The state every window of one GUI root shares: root, focus, pop-up list,
// live-window set, the mouse and key processors, the tip and name-board
// windows, the layout templates, the nine font slots and the application's
// IGUIHandler. Created by COrbRootWnd::CreateRoot, deleted with the root.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "KE_GUI/core/CFontSlot.h"
#include "KE_GUI/core/OrbTypes.h"

namespace OrbGui {

class COrbWnd;
class COrbRootWnd;
class COrbKeyMsgProc;
class COrbMouseMsgProc;
class COrbLayoutStore;
class IGUIHandler;

// Font slots 1 to 9 (index 0 unused).
enum FontSlotIndex : int { FONT_SLOT_FIRST = 1, FONT_SLOT_LAST = 9, FONT_SLOT_COUNT = 10 };

class COrbGUIManager {
 public:
  static const char* const kKaiFontFile;  // "resource/simkai.ttf"
  static const char* const kHeiFontFile;  // "resource/simhei.ttf"

  // Stores the root name, the root (also as focus) and the handler, creates
  // the processors, reads the layout index and opens the font faces.
  COrbGUIManager(COrbRootWnd* pRoot, IGUIHandler* pHandler, const char* szRootName);
  ~COrbGUIManager();
  COrbGUIManager(const COrbGUIManager&) = delete;
  COrbGUIManager& operator=(const COrbGUIManager&) = delete;

  // ---- routing -------------------------------------------------------------
  intptr_t MsgProc(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  // WM_SETCURSOR: the hovered window's cursor (or the arrow); hidden while
  // the name board shows. Returns true.
  bool OnSetCursor();

  // ---- frame -----------------------------------------------------------------
  // Updates hover and tips, draws the root, then the pop-ups oldest first,
  // then the root's end-of-frame hook.
  void Render();

  // ---- windows ---------------------------------------------------------------
  COrbRootWnd* GetRoot() const { return m_pRoot; }
  const std::string& GetRootName() const { return m_strRootName; }
  COrbWnd* GetFocus() const { return m_pFocus; }
  void SetFocusWnd(COrbWnd* pWnd) { m_pFocus = pWnd; }
  // The active-chain rule: see COrbWnd::SetFocus.
  void SetActive(COrbWnd* pWnd, bool bSetFocus, bool bBringToTop);

  void AddLiveWnd(COrbWnd* pWnd) { m_setLive.insert(pWnd); }
  void RemoveLiveWnd(COrbWnd* pWnd) { m_setLive.erase(pWnd); }
  bool IsLiveWnd(const COrbWnd* pWnd) const {
    return m_setLive.count(const_cast<COrbWnd*>(pWnd)) != 0;
  }

  // Pop-up list: newest at the head.
  void PushPopup(COrbWnd* pWnd);
  void RemovePopup(COrbWnd* pWnd);
  bool IsPopup(const COrbWnd* pWnd) const;
  COrbWnd* GetNewestPopup() const { return m_pPopupHead; }
  // Oldest first, the drawing order.
  std::vector<COrbWnd*> GetPopupsOldestFirst() const;

  // Windows that see every key and mouse message before the target.
  void RegisterWnd(COrbWnd* pWnd);
  void UnRegisterWnd(COrbWnd* pWnd);
  bool IsRegisteredWnd(const COrbWnd* pWnd) const;
  const std::vector<COrbWnd*>& GetRegisteredWnds() const { return m_vecRegistered; }

  // Hover: the last mouse target (none while a modal pop-up hides it).
  COrbWnd* GetHoverWnd() const { return m_pHover; }
  void SetHoverWnd(COrbWnd* pWnd) { m_pHover = pWnd; }
  // The window under a point (newest pop-up first, then the root).
  COrbWnd* FindWindowAt(int x, int y, bool bWheel) const;
  static COrbWnd* FindWindowAt(COrbWnd* pWnd, int x, int y, bool bWheel);

  COrbWnd* GetCarriedWnd() const { return m_pCarried; }
  void SetCarriedWnd(COrbWnd* pWnd) { m_pCarried = pWnd; }

  // Tip windows of the application.
  void SetTipWindows(COrbWnd* pTipWnd, COrbWnd* pBindWnd);
  COrbWnd* GetTipWnd() const { return m_pTipWnd; }
  COrbWnd* GetBindWnd() const { return m_pBindWnd; }
  // Places a tip window under (or, without room, over) its owner, inside the root.
  void PlaceTip(COrbWnd* pTip, COrbWnd* pOwner);
  // Pixels between a tip and its owner.
  static constexpr int kTipGap = 4;

  // Name board (created on first use from a layout).
  COrbWnd* GetNameBoard() const { return m_pNameBoard; }
  void SetNameBoard(COrbWnd* pBoard) { m_pNameBoard = pBoard; }
  std::string& NameBoardText() { return m_strNameBoardText; }
  int& NameBoardValue() { return m_nNameBoardValue; }

  // Called by Destroy: forgets pWnd as pressed, hover, focus and carried.
  void ForgetWnd(COrbWnd* pWnd);

  // ---- processors, handler, layouts ------------------------------------
  COrbKeyMsgProc& GetKeyMsgProc() { return *m_pKeyProc; }
  COrbMouseMsgProc& GetMouseMsgProc() { return *m_pMouseProc; }
  IGUIHandler* GetGUIHandler() const { return m_pHandler; }
  COrbLayoutStore* GetLayoutStore() const { return m_pLayouts.get(); }
  void SetLayoutStore(std::shared_ptr<COrbLayoutStore> pStore) { m_pLayouts = std::move(pStore); }

  // ---- scale, cursor, state ---------------------------------------------
  float GetScaleX() const { return m_fScaleX; }
  float GetScaleY() const { return m_fScaleY; }
  void SetScale(float fX, float fY) {
    m_fScaleX = fX;
    m_fScaleY = fY;
  }
  int GetArrowCursor() const { return m_nArrowCursor; }
  // Where modifier keys are read (Shift of a click); the window's key state
  // unless replaced.
  using KeyStateQuery = int16_t (*)(int nVirtualKey);
  void SetKeyStateQuery(KeyStateQuery pfn) { m_pfnKeyState = pfn; }
  bool IsKeyDown(int nVirtualKey) const;

  // The key-state flag of the state record (buttons draw their normal look
  // and stop repeating while it is set).
  bool GetKeyState() const { return m_nState[0] != 0; }
  void SetKeyState(bool b) { m_nState[0] = b ? 1 : 0; }

  // ---- fonts -------------------------------------------------------------
  bool GetUseFreeType() const { return m_bUseFreeType; }
  void SetUseFreeType(bool b) { m_bUseFreeType = b; }
  CFontSlot* GetFontSlot(int nSlot);
  // Whether every slot that names a font file got its face: false when a
  // font file is missing or not a font FreeType can open.
  bool HasAllFontFaces() const;
  // Text of a size whose slot has no face: logged once per size key.
  void ReportMissingFace(int nSizeKey);

  // ---- engine modes ----------------------------------------------------
  // Lazy loading: windows load their images when shown and give them back
  // when hidden.
  static bool s_bLazyLoad;

 private:
  void LoadLayouts();
  void OpenFontFaces();
  void UpdateTips();

  std::string m_strRootName;
  COrbRootWnd* m_pRoot = nullptr;
  COrbWnd* m_pPopupHead = nullptr;
  COrbWnd* m_pFocus = nullptr;
  std::vector<COrbWnd*> m_vecRegistered;
  int m_nArrowCursor;
  int m_nState[4] = {0, 0, 1, 0};
  std::string m_strReserved[2];
  IGUIHandler* m_pHandler = nullptr;
  std::set<COrbWnd*> m_setLive;
  COrbWnd* m_pTipWnd = nullptr;
  COrbWnd* m_pBindWnd = nullptr;
  COrbWnd* m_pCarried = nullptr;
  COrbWnd* m_pHover = nullptr;
  COrbWnd* m_pTipOwner = nullptr;  // the window whose tip the frame shows
  std::unique_ptr<COrbKeyMsgProc> m_pKeyProc;
  std::unique_ptr<COrbMouseMsgProc> m_pMouseProc;
  COrbWnd* m_pNameBoard = nullptr;
  std::string m_strNameBoardText;
  int m_nNameBoardValue = 0;
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  bool m_bUseFreeType = true;
  KeyStateQuery m_pfnKeyState = nullptr;
  std::shared_ptr<COrbLayoutStore> m_pLayouts;
  CFontSlot m_Fonts[FONT_SLOT_COUNT];
  std::set<int> m_setReportedSizes;
};

}  // namespace OrbGui
