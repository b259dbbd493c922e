/*
 * Keeps a GBK byte string and its selection on character starts. Character bounds are found by
 * scanning forward from the start of the text. Caret moves and selection changes clamp through
 * CharStartAtOrBefore. Edits leave the caret and the anchor together.
 */
#include "KE_GUI/edit/CEditText.h"

namespace OrbGui {

void CEditText::Set(std::string_view text) {
  m_strText.assign(text.data(), text.size());
  // A trailing lone lead byte would make a half character.
  if (!m_strText.empty() && CharStartAtOrBefore(m_strText.size() - 1) == m_strText.size() - 1 &&
      IsLeadByte(static_cast<unsigned char>(m_strText.back())))
    m_strText.pop_back();
  // Clamps the old selection, which may now lie past the end or inside a character.
  NormalizeSel();
}

size_t CEditText::CharStartAtOrBefore(size_t uPos) const {
  // GBK has no self-synchronising bytes: the bounds are found by reading from
  // the start.
  size_t i = 0;
  while (i < m_strText.size()) {
    const size_t uNext = i + (IsLeadByte(static_cast<unsigned char>(m_strText[i])) ? 2 : 1);
    // Returns the start of the character covering uPos: in "\x81\x40a", uPos 1 gives 0. An offset
    // at or past the end gives the length.
    if (uNext > uPos) return i;
    i = uNext;
  }
  return m_strText.size();
}

size_t CEditText::PrevCharStart(size_t uPos) const {
  if (uPos == 0) return 0;
  return CharStartAtOrBefore(uPos - 1);
}

size_t CEditText::NextCharStart(size_t uPos) const {
  if (uPos >= m_strText.size()) return m_strText.size();
  const size_t uNext = uPos + (IsLeadByte(static_cast<unsigned char>(m_strText[uPos])) ? 2 : 1);
  // A lead byte at the very end counts as one byte, so the result never passes the length.
  return uNext < m_strText.size() ? uNext : m_strText.size();
}

void CEditText::SetSel(long nStart, long nEnd) {
  const long nLength = static_cast<long>(m_strText.size());
  auto clamp = [&](long n) {
    // An out-of-range end falls to the length, so -1 selects to the end.
    if (n < 0 || n > nLength) n = nLength;
    return CharStartAtOrBefore(static_cast<size_t>(n));
  };
  // A negative start is clamped to 0, an end of -1 (or beyond) is the end.
  m_uSelStart = nStart < 0 ? 0 : clamp(nStart);
  m_uSelEnd = clamp(nEnd);
}

void CEditText::MoveCaret(size_t uPos, bool bExtend) {
  m_uSelStart = CharStartAtOrBefore(uPos > m_strText.size() ? m_strText.size() : uPos);
  if (!bExtend) m_uSelEnd = m_uSelStart;
}

void CEditText::DeleteSelection() {
  const size_t uMin = SelMin();
  m_strText.erase(uMin, SelMax() - uMin);
  m_uSelStart = m_uSelEnd = uMin;
}

void CEditText::Insert(std::string_view bytes) {
  DeleteSelection();
  // DeleteSelection left the caret and the anchor at the low end of the selection, so the bytes go
  // in there.
  m_strText.insert(m_uSelStart, bytes.data(), bytes.size());
  m_uSelStart += bytes.size();
  m_uSelEnd = m_uSelStart;
}

void CEditText::ErasePrevChar() {
  if (HasSelection()) {
    DeleteSelection();
    return;
  }
  const size_t uStart = PrevCharStart(m_uSelStart);
  m_strText.erase(uStart, m_uSelStart - uStart);
  m_uSelStart = m_uSelEnd = uStart;
}

void CEditText::EraseNextChar() {
  if (HasSelection()) {
    DeleteSelection();
    return;
  }
  const size_t uEnd = NextCharStart(m_uSelStart);
  m_strText.erase(m_uSelStart, uEnd - m_uSelStart);
  // The caret keeps its offset; only the bytes after it are removed.
  m_uSelEnd = m_uSelStart;
}

}  // namespace OrbGui
