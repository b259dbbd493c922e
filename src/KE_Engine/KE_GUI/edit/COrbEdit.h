// The text entry control: a window around COrbEditCore. It feeds the core
// the window's characters and keys, takes trail bytes out of the message
// queue, reaches the clipboard and the GUI handler's input method switch,
// and draws the text with its selection and a blinking caret, scrolled so
// the caret stays in view. The edit takes the focus on a left press.
#pragma once

#include <cstdint>
#include <string>

#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/edit/COrbEditCore.h"
#include "KE_GUI/edit/IEditHost.h"
#include "KE_GUI/richtext/CFaceGlyphWidths.h"

namespace OrbGui {

class COrbEdit : public COrbWnd, private IEditHost {
  ORB_DECLARE_WND_CLASS()

 public:
  static constexpr uint32_t kCaretColour = 0xFF2F80EDu;
  static constexpr uint32_t kSelectionColour = 0x602F80EDu;
  static constexpr uint32_t kCaretBlinkMs = 500;
  static constexpr int kLineLeading = 4;

  COrbEdit();

  // ---- overrides of the base window
  void OnCreate() override;
  void SetStyle(uint32_t uStyle) override;
  const char* GetText() override;
  void SetText(const char* szText) override;
  void ReplaceSel(const char* szText) override;
  void OnChar(signed char ch, intptr_t lParam) override;
  void OnKeyDown(unsigned uVk, intptr_t lParam) override;
  void OnLButtonDown(unsigned uFlags, int x, int y) override;
  void SetFocus() override;
  void KillFocus() override;
  void SetWndRect(const OrbRect& rc, bool bFlag = false) override;
  void OnShow(bool bShow) override;
  void RenderText() override;

  // ---- operations the edit adds
  /* 127 */ virtual void Hook127();
  // Sets the rectangle and the text area: the size less twice the margins
  // (style bits 8 to 11 horizontal, 4 to 7 vertical, units of 2 pixels).
  /* 128 */ virtual void SetTextArea(const OrbRect& rc);
  /* 129 */ virtual void SetMaxLength(int nMax);
  /* 130 */ virtual int GetMaxLength();
  // Clamps to 0 and the text length; an end of -1 means the end.
  /* 131 */ virtual void SetSel(int nStart, int nEnd);
  /* 132 */ virtual void SetReadOnly(bool bReadOnly);
  /* 133 */ virtual int GetLineCount(int& nLongest);
  /* 134 */ virtual void NormalizeSel();

  COrbEditCore& GetCore() { return m_Core; }
  // The text itself (GetText gives the display text while one is set).
  const std::string& GetRealText() const { return m_Core.GetRealText(); }
  void SetNotifyFocus(bool b) { m_Core.m_bNotifyFocus = b; }
  void SetImeOff(bool b) { m_Core.m_bImeOff = b; }
  void SetFitToWindow(bool b) { m_Core.m_bFitToWindow = b; }
  void SetInputBlocked(bool b) { m_Core.m_bInputBlocked = b; }
  bool HasFocus() const;

 private:
  // IEditHost
  bool TakePendingChar(unsigned& uChar) override;
  void Notify(uint32_t uEvent, uintptr_t wParam, intptr_t lParam) override;
  bool GetClipboardText(std::string& strGbk) override;
  void SetClipboardText(const std::string& strGbk) override;
  bool IsKeyDown(unsigned uVirtualKey) override;
  void EnableIme(bool bEnable) override;
  void OnEditChar(size_t uCaret) override;
  int MeasureChar(const char* pChar, int nBytes) override;
  uint32_t GetTick() override;

  int MarginX() const;
  int MarginY() const;
  int FontSize() const;
  void UpdateTextArea();
  // The byte offset nearest a point relative to the window.
  size_t OffsetAt(int x, int y);
  void DrawLine(const SEditLine& line, int nRow, const OrbRect& rcArea);

  COrbEditCore m_Core{*this};
  CFaceGlyphWidths m_GlyphWidths;
};

}  // namespace OrbGui
