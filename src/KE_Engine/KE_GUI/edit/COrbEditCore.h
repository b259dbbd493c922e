// The character and key handling of the edit field, apart from any window:
// it edits a GBK byte string in place and reports through an IEditHost.
//
// Characters (OnChar, one WM_CHAR byte each): a DBCS lead byte takes its
// trail byte from the next waiting WM_CHAR (up to 10 tries, else the lead is
// dropped); control characters select all and use the clipboard; printable
// characters obey the numeric rules, the maximum length (in bytes) and the
// fit-to-window flag, and are sent to the parent as event 263. Keys
// (OnKeyDown) erase, move the caret (extending the selection with Shift) and
// send 257 to 264. Pasting and ReplaceSel keep only the first line of a
// single-line edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "KE_GUI/edit/CEditSecureQueue.h"
#include "KE_GUI/edit/CEditText.h"
#include "KE_GUI/edit/EditTypes.h"

namespace OrbGui {

class IEditHost;

struct SEditLine {
  size_t uStart = 0;
  size_t uEnd = 0;  // the line's text is [uStart, uEnd), without its line break
  int nWidth = 0;
};

class COrbEditCore {
 public:
  static constexpr size_t kDefaultMaxLength = 1024;
  static constexpr int kTrailTries = 10;

  explicit COrbEditCore(IEditHost& host) : m_Host(host) {}

  // ---- characters and keys
  void OnChar(unsigned uChar, intptr_t lParam);
  void OnKeyDown(unsigned uVirtualKey, intptr_t lParam);
  // Deletes the selection and inserts text at the caret (see the class note).
  void ReplaceSel(std::string_view text);
  void CtrlC();
  void CtrlV();
  void CtrlX();
  void OnFocusChanged(bool bGained);
  // Read-only is style bit 3; an active edit switches the input method.
  void SetReadOnly(bool bReadOnly, bool bActive);

  // ---- text and selection
  void SetText(std::string_view text);
  const std::string& GetRealText() const { return m_Text.Get(); }
  // The display text when one is set, else the text itself.
  const std::string& GetText() const { return m_bHasDisplay ? m_strDisplay : m_Text.Get(); }
  // A text shown (and returned by GetText) instead of the real one; null removes it.
  void SetDisplayText(const char* szDisplay);
  // Masks every character with c when shown (0 turns masking off).
  void SetMaskChar(char c);
  bool HasDisplayText() const { return m_bHasDisplay; }
  char GetMaskChar() const { return m_cMask; }
  CEditText& Text() { return m_Text; }
  const CEditText& Text() const { return m_Text; }

  // ---- settings
  void SetStyle(uint32_t uStyle) { m_uStyle = uStyle; }
  uint32_t GetStyle() const { return m_uStyle; }
  void SetMaxLength(size_t uMax) { m_uMaxLength = uMax; }
  size_t GetMaxLength() const { return m_uMaxLength; }
  void SetTextArea(int nWidth, int nHeight, int nLineHeight);
  int GetTextAreaWidth() const { return m_nAreaWidth; }
  int GetTextAreaHeight() const { return m_nAreaHeight; }
  bool IsMultiLine() const { return (m_uStyle & ES_ORB_MULTILINE) || m_bMultiLine; }
  bool IsReadOnly() const { return (m_uStyle & ES_ORB_READONLY) != 0; }

  bool m_bInputBlocked = false;
  bool m_bFitToWindow = false;
  bool m_bMultiLine = false;
  bool m_bNotifyFocus = false;
  bool m_bSecureInput = false;
  bool m_bIgnoreChars = false;
  bool m_bImeOff = false;
  CEditSecureQueue m_SecureQueue;

  // ---- layout
  // Breaks the shown text into lines and keeps the caret in view.
  void Layout();
  const std::vector<SEditLine>& GetLines() const { return m_Lines; }
  // Line count of the text; nLongest gets the widest line's width.
  int GetLineCount(int& nLongest) const;
  // The caret's place in the shown text: x in pixels, and its line.
  void GetCaretPoint(int& x, size_t& uLine) const;
  // The shown offset of a real offset (differs only while masking).
  size_t ShownOffset(size_t uRealOffset) const;
  // Left edge of the shown text inside the area (horizontal scrolling).
  int GetScrollX() const { return m_nScrollX; }
  size_t GetFirstVisibleLine() const { return m_uFirstLine; }
  uint32_t GetTypingTick() const { return m_uTypingTick; }

 private:
  // Reads the trail byte of a lead byte; false when the character is dropped.
  bool TakeTrail(unsigned uLead, unsigned& uCode);
  void DealAsciiChar(unsigned uChar, intptr_t lParam);
  // Inserts one typed character by the length and fit rules; false if rejected.
  bool InsertTyped(std::string_view bytes);
  void AfterTyped(unsigned uChar, intptr_t lParam);
  void OnControlChar(unsigned uChar);
  void MoveByKey(unsigned uVirtualKey, bool bShift);
  bool Fits(const std::string& strText);
  std::vector<SEditLine> BreakLines(const std::string& strText) const;
  void UpdateDisplayMask();
  void NotifyIfCleared(bool bWasEmpty);

  IEditHost& m_Host;
  CEditText m_Text;
  uint32_t m_uStyle = 0;
  size_t m_uMaxLength = kDefaultMaxLength;
  uint32_t m_uTypingTick = 0;
  int m_nAreaWidth = 0;
  int m_nAreaHeight = 0;
  int m_nLineHeight = 0;
  std::string m_strDisplay;
  bool m_bHasDisplay = false;
  char m_cMask = 0;
  std::vector<SEditLine> m_Lines;
  int m_nScrollX = 0;
  size_t m_uFirstLine = 0;
};

}  // namespace OrbGui
