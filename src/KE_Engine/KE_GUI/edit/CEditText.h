// The GBK byte string an edit works on, with its selection. The selection
// start is also the caret; the end is the other end of the selection (the
// anchor). Offsets always lie on character starts: a double-byte character
// is never split.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OrbGui {

class CEditText {
 public:
  static bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

  const std::string& Get() const { return m_strText; }
  size_t GetLength() const { return m_strText.size(); }
  // Replaces the text; a lead byte cut off at the end is dropped. The
  // selection is clamped to the new text.
  void Set(std::string_view text);

  size_t GetCaret() const { return m_uSelStart; }
  size_t GetAnchor() const { return m_uSelEnd; }
  size_t SelMin() const { return m_uSelStart < m_uSelEnd ? m_uSelStart : m_uSelEnd; }
  size_t SelMax() const { return m_uSelStart < m_uSelEnd ? m_uSelEnd : m_uSelStart; }
  bool HasSelection() const { return m_uSelStart != m_uSelEnd; }
  std::string GetSelected() const { return m_strText.substr(SelMin(), SelMax() - SelMin()); }

  // Clamps both ends to [0, length] (an end of -1 means the end of the text)
  // and moves them onto character starts.
  void SetSel(long nStart, long nEnd);
  void NormalizeSel() { SetSel(static_cast<long>(m_uSelStart), static_cast<long>(m_uSelEnd)); }
  // Moves the caret; with bExtend the anchor stays, else the selection collapses.
  void MoveCaret(size_t uPos, bool bExtend);

  void DeleteSelection();
  // Inserts bytes at the caret (after deleting the selection); the caret
  // moves behind them.
  void Insert(std::string_view bytes);
  // Erases the character before / after the caret.
  void ErasePrevChar();
  void EraseNextChar();

  // Character bounds around a byte offset.
  size_t PrevCharStart(size_t uPos) const;
  size_t NextCharStart(size_t uPos) const;
  // The character start at or before uPos.
  size_t CharStartAtOrBefore(size_t uPos) const;

 private:
  std::string m_strText;
  size_t m_uSelStart = 0;
  size_t m_uSelEnd = 0;
};

}  // namespace OrbGui
