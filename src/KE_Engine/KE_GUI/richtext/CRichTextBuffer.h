// The markup a rich window accumulates in append mode. It holds at most the
// maximum length + 200 bytes: when old and new text together would pass the
// maximum length, the oldest text is dropped up to the first line break (#r)
// found from (total length - 3/4 of the maximum length) on, or entirely when
// there is none, and then the new text is appended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OrbGui {

class CRichTextBuffer {
 public:
  static constexpr size_t kSlack = 200;

  explicit CRichTextBuffer(size_t uMaxLength = 4096) : m_uMaxLength(uMaxLength) {}

  void SetMaxLength(size_t uMaxLength) { m_uMaxLength = uMaxLength; }
  size_t GetMaxLength() const { return m_uMaxLength; }
  size_t GetCapacity() const { return m_uMaxLength + kSlack; }

  // Replaces the content; a text longer than the capacity keeps its
  // beginning, cut on a character bound.
  void Set(std::string_view text);
  void Append(std::string_view text);
  void Clear() { m_strText.clear(); }
  const std::string& Get() const { return m_strText; }

 private:
  // Drops the start of the buffer by the trimming rule so that uIncoming
  // more bytes fit; false when no line break was found and all went.
  bool TrimForIncoming(size_t uIncoming);
  // Keeps at most the capacity of a text that is too long on its own: its
  // end, from a line break when there is one, else from a character start.
  void KeepEnd(std::string& strText) const;

  size_t m_uMaxLength;
  std::string m_strText;
};

}  // namespace OrbGui
