#include "KE_GUI/richtext/CRichTextBuffer.h"

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/debug.h"

namespace OrbGui {

namespace {

bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The first uCount characters of a GBK text (a double-byte character is
// never cut in half).
std::string FirstChars(const std::string& strText, size_t uCount) {
  size_t i = 0;
  for (size_t n = 0; n < uCount && i < strText.size(); ++n) {
    const size_t uLength = IsLeadByte(static_cast<unsigned char>(strText[i])) ? 2 : 1;
    if (i + uLength > strText.size()) break;
    i += uLength;
  }
  return strText.substr(0, i);
}

// The first character start at or after uFrom, reading the text from its
// beginning (the only sure way to find GBK character bounds).
size_t CharStartFrom(const std::string& strText, size_t uFrom) {
  size_t i = 0;
  while (i < uFrom && i < strText.size())
    i += IsLeadByte(static_cast<unsigned char>(strText[i])) ? 2 : 1;
  return i < strText.size() ? i : strText.size();
}

// The last character start at or before uPos.
size_t CharStartAtOrBefore(const std::string& strText, size_t uPos) {
  size_t i = 0;
  while (i < strText.size()) {
    const size_t uNext = i + (IsLeadByte(static_cast<unsigned char>(strText[i])) ? 2 : 1);
    if (uNext > uPos) break;
    i = uNext;
  }
  return i;
}

}  // namespace

void CRichTextBuffer::Set(std::string_view text) {
  m_strText.assign(text.data(), text.size());
  if (m_strText.size() > GetCapacity()) m_strText.resize(CharStartAtOrBefore(m_strText, GetCapacity()));
}

void CRichTextBuffer::Append(std::string_view text) {
  if (m_strText.size() + text.size() > m_uMaxLength) TrimForIncoming(text.size());
  m_strText.append(text.data(), text.size());
  // Only a new text that is too long by itself can still be over the limit.
  if (m_strText.size() > GetCapacity()) KeepEnd(m_strText);
}

bool CRichTextBuffer::TrimForIncoming(size_t uIncoming) {
  const size_t uTotal = m_strText.size() + uIncoming;
  const size_t uKeep = m_uMaxLength * 3 / 4;
  const size_t uFrom = uTotal > uKeep ? uTotal - uKeep : 0;
  const size_t uBreak = uFrom < m_strText.size() ? m_strText.find("#r", uFrom) : std::string::npos;
  if (uBreak == std::string::npos) {
    m_strText.clear();
    Log(WL_WARNING, M_UI, "COrbRichWnd::SetWndRect 未找到正确的换行符");
    return false;
  }
  m_strText.erase(0, uBreak + 2);
  const std::string strMessage = KEKernal_FormatText(
      "COrbRichWnd::SetWndRect 文本内容越界，裁剪完成[%s]\n", FirstChars(m_strText, 5).c_str());
  platform::DebugOutput(strMessage.c_str());
  return true;
}

void CRichTextBuffer::KeepEnd(std::string& strText) const {
  const size_t uFrom = strText.size() - m_uMaxLength;
  const size_t uBreak = strText.find("#r", uFrom);
  if (uBreak != std::string::npos) {
    strText.erase(0, uBreak + 2);
    return;
  }
  strText.erase(0, CharStartFrom(strText, uFrom));
}

}  // namespace OrbGui
