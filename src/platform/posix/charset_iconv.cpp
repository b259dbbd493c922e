#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/ascii.h"

namespace platform {
namespace {

// The converters a thread has opened, one per pair of charsets, kept until
// the thread ends: opening one looks the pair up in the system's module
// table and may load its modules again, which the text drawing and the log
// would otherwise do for every string.
class ConverterCache {
 public:
  ~ConverterCache() {
    for (const Entry& entry : m_Entries) iconv_close(entry.cd);
  }
  // Null when the pair cannot be converted. The converter starts from its
  // initial shift state.
  iconv_t Get(const char* to, const char* from) {
    for (const Entry& entry : m_Entries) {
      if (entry.to == to && entry.from == from) {
        iconv(entry.cd, nullptr, nullptr, nullptr, nullptr);
        return entry.cd;
      }
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    m_Entries.push_back({to, from, cd});
    return cd;
  }

 private:
  struct Entry {
    std::string to;
    std::string from;
    iconv_t cd;
  };
  std::vector<Entry> m_Entries;
};

// Runs one conversion with glibc's iconv; unitIn and unitOut are the code
// unit sizes of the source and the target (2 for UTF-16LE, else 1). An
// invalid or incomplete input sequence is replaced by one '?' (in the
// target's form) and one input unit is skipped, so a damaged text still
// converts and the rest of a UTF-16 text stays aligned on its units.
std::string Convert(const char* to, const char* from, const char* data, size_t size,
                    size_t unitIn, size_t unitOut) {
  std::string out;
  if (size == 0) return out;
  thread_local ConverterCache converters;
  iconv_t cd = converters.Get(to, from);
  if (!cd) return out;
  out.resize(size * 4 + 16);
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  size_t used = 0;
  while (inLeft > 0) {
    char* outPtr = &out[used];
    size_t outLeft = out.size() - used;
    const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    used = static_cast<size_t>(outPtr - &out[0]);
    if (r != static_cast<size_t>(-1)) break;
    const int error = errno;
    if (error == E2BIG || out.size() - used < unitOut) out.resize(out.size() * 2);
    if (error == E2BIG) continue;
    // EILSEQ or EINVAL: skip one input unit and emit a question mark.
    const size_t skip = unitIn < inLeft ? unitIn : inLeft;
    in += skip;
    inLeft -= skip;
    out[used++] = '?';
    if (unitOut == 2) out[used++] = '\0';
  }
  out.resize(used);
  return out;
}

}  // namespace

// ASCII text is the same in GBK and UTF-8: most paths and names need no
// converter (whose first use loads the system's GBK module).
std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), 1, 1);
}

std::string Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), 1, 1);
}

namespace {
std::u16string FromUtf16Bytes(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}

// ASCII bytes are UTF-16 code units as they stand.
std::u16string AsciiToUtf16(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}
}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  if (IsAscii(gbk)) return AsciiToUtf16(gbk);
  return FromUtf16Bytes(Convert("UTF-16LE", "GBK", gbk.data(), gbk.size(), 1, 2));
}

namespace {
std::string Utf16Bytes(std::u16string_view utf16) {
  std::string bytes(utf16.size() * 2, '\0');
  for (size_t i = 0; i < utf16.size(); ++i) {
    bytes[2 * i] = static_cast<char>(utf16[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(utf16[i] >> 8);
  }
  return bytes;
}
}  // namespace

std::string Utf16ToGbk(std::u16string_view utf16) {
  std::string bytes = Utf16Bytes(utf16);
  return Convert("GBK", "UTF-16LE", bytes.data(), bytes.size(), 2, 1);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string bytes = Utf16Bytes(utf16);
  return Convert("UTF-8", "UTF-16LE", bytes.data(), bytes.size(), 2, 1);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  if (IsAscii(utf8)) return AsciiToUtf16(utf8);
  return FromUtf16Bytes(Convert("UTF-16LE", "UTF-8", utf8.data(), utf8.size(), 1, 2));
}

std::string GbkToConsole(std::string_view gbk) { return GbkToUtf8(gbk); }

}  // namespace platform
