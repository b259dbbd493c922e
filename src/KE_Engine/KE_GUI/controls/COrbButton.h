// A push button: normal, disabled, hover and pressed looks (image sets 2, 3,
// 4, 5) and an overlay (15); blinking between normal and hover; a countdown
// that disables it and counts down in its text; a minimum interval between
// accepted clicks; and the button events to its parent (wParam, lParam: the
// absolute mouse position): 516 press, 513 click (1284 first with Shift),
// 518 double click, 517/521 right press/release, 519 hover moves, and while
// held 520 every 50 ms and 514 (OnHeld) every 100 ms.
#pragma once

#include <cstdint>
#include <string>

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

enum ButtonImageIndex : int {
  IMG_HOVER = 4,
  IMG_PRESSED = 5,
  IMG_OVERLAY = 15,
};

class COrbButton : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  static constexpr uint32_t kClickIntervalMs = 500;
  static constexpr uint32_t kHeldFastMs = 50;
  static constexpr uint32_t kHeldMs = 100;

  COrbButton();

  // ---- operations added after the base's -------------------------------
  /* 127 */ virtual void SetBlink(uint32_t uPeriodMs, uint32_t uDurationMs);
  /* 128 */ virtual void Hook128();
  /* 129 */ virtual void ClearImageSet(int nIndex);
  /* 130 */ virtual void Hook130();
  /* 131 */ virtual void Hook131();
  /* 132 */ virtual void DrawStates(CImageSet* pNormal, CImageSet* pDisabled, CImageSet* pHover,
                                    CImageSet* pPressed, bool bPressedFlag);
  /* 133 */ virtual bool CanClick();
  /* 134 */ virtual void MarkClick();

  // Disables the button for nMs, showing the remaining seconds in its text
  // while the countdown-text flag is set.
  void StartCountdown(uint32_t uMs);
  bool IsCountingDown() const { return m_uCountdownMs != 0; }
  void SetCountdownText(bool b) { m_bCountdownText = b; }
  void SetOverlayUnder(bool b) { m_bOverlayUnder = b; }
  void SetCooldownLook(bool b) { m_bCooldownLook = b; }
  void SetNotifyWhenDisabled(bool b) { m_bNotifyWhenDisabled = b; }
  // Builds the button's cursor window (a CCursorWnd) from the layout: a
  // picture that follows the mouse, its top-left corner at the pointer,
  // while the pointer is over the enabled button, above every plain window.
  // False when the layout cannot be built; a second call replaces the first.
  bool CreateCursorWnd(const char* szLayoutName);
  // The cursor window while it exists, else null.
  COrbWnd* GetCursorWnd();

  // Which look the last frame drew (for tests and tools): the image set index.
  int GetLastDrawnSet() const { return m_nLastDrawn; }

  // ---- base operations --------------------------------------------------
  void OnCreate() override;
  void OnDestroy() override;
  void RenderBackground() override;
  void RenderText() override;
  void OnUpdate() override;
  void SetEnable(bool bEnable) override;
  bool IsPressed() override;
  CImageSet* GetImageSet(const ImageSetKey& key) override;
  void SetTextColour(const ImageSetKey& key, uint32_t uArgb) override;
  uint32_t GetTextColour(const ImageSetKey& key) override;
  void SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) override;
  uint32_t GetEdgeColour(const ImageSetKey& key) override;
  void OnHeld(int x, int y) override;
  void OnLButtonDown(unsigned uFlags, int x, int y) override;
  void OnLButtonUp(unsigned uFlags, int x, int y) override;
  void OnLButtonDblClk(unsigned uFlags, int x, int y) override;
  void OnRButtonDown(unsigned uFlags, int x, int y) override;
  void OnRButtonUp(unsigned uFlags, int x, int y) override;
  void OnMouseMove(unsigned uFlags, int x, int y) override;

 protected:
  // The click of a left release over the button that took the press.
  void Click(int x, int y);
  bool IsHovered();
  // Events carry the absolute position of a window-relative point.
  intptr_t NotifyAt(uint32_t uEvent, int x, int y);
  void DrawSet(CImageSet* pSet, int nIndex);
  // Shows the cursor window at the mouse while the button is hovered.
  void UpdateCursorWnd();
  void DestroyCursorWnd();

  CImageSet m_ImageHover;
  CImageSet m_ImagePressed;
  CImageSet m_ImageOverlay;
  uint32_t m_uTextColourHover = 0xFFFFFFFFu;
  uint32_t m_uTextColourPressed = 0xFFFFFFFFu;
  uint32_t m_uEdgeColourHover = 0;
  uint32_t m_uEdgeColourPressed = 0;
  uint32_t m_uBlinkPeriod = 0;
  uint32_t m_uBlinkStart = 0;
  uint32_t m_uBlinkEnd = 0;
  bool m_bOverlayUnder = false;
  uint32_t m_uClickInterval = kClickIntervalMs;
  uint32_t m_uLastClick = 0;
  bool m_bClickedOnce = false;
  uint32_t m_uCountdownMs = 0;
  uint32_t m_uCountdownStart = 0;
  bool m_bCountdownText = true;
  std::string m_strCountdownBase;
  COrbWnd* m_pCursorWnd = nullptr;
  bool m_bCursorWnd = false;
  bool m_bCooldownLook = false;
  bool m_bNotifyWhenDisabled = false;
  uint32_t m_uHeldFastLast = 0;
  uint32_t m_uHeldLast = 0;
  int m_nLastDrawn = -1;
};

}  // namespace OrbGui
