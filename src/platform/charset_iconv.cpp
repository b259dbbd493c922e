/*
 * Linux backend of the code-page conversions. Every direction runs through one iconv loop that
 * grows its output on demand and puts a '?' in place of each input unit it cannot convert. UTF-16
 * travels through iconv as little-endian bytes, which two helpers pack into and out of char16_t
 * text.
 */
#include "platform/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

// Runs one conversion with glibc's iconv. An invalid or incomplete input
// sequence is replaced by one '?' (in the target charset's ASCII form) and the
// offending byte skipped, so a damaged text still converts.
std::string Convert(const char* to, const char* from, const char* data, size_t size,
                    size_t unitOut) {
  std::string out;
  if (size == 0) return out;
  iconv_t cd = iconv_open(to, from);
  // An empty input, or a charset pair iconv cannot open, gives an empty text.
  if (cd == reinterpret_cast<iconv_t>(-1)) return out;
  // Four bytes per input byte plus slack covers most texts in one pass. On E2BIG the buffer
  // doubles and the output pointer is rebuilt from its offset, since resize may move the data.
  out.resize(size * 4 + 16);
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  char* outPtr = &out[0];
  size_t outLeft = out.size();
  while (inLeft > 0) {
    size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // A return other than -1 means iconv consumed all the remaining input.
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = static_cast<size_t>(outPtr - &out[0]);
      out.resize(out.size() * 2);
      outPtr = &out[0] + used;
      outLeft = out.size() - used;
      continue;
    }
    // EILSEQ or EINVAL: skip one input unit and emit a question mark.
    size_t skip = (unitOut == 2 && std::strcmp(from, "UTF-16LE") == 0) ? 2 : 1;
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
    // Room for the widest replacement, two bytes, is made before it is written.
    if (outLeft < 2) {
      size_t used = static_cast<size_t>(outPtr - &out[0]);
      out.resize(out.size() * 2);
      outPtr = &out[0] + used;
      outLeft = out.size() - used;
    }
    // A UTF-16LE target gets '?' low byte first, then a zero byte.
    if (unitOut == 2) {
      *outPtr++ = '?';
      *outPtr++ = 0;
      outLeft -= 2;
    } else {
      *outPtr++ = '?';
      outLeft -= 1;
    }
  }
  // Trims the buffer to the bytes actually written.
  out.resize(static_cast<size_t>(outPtr - &out[0]));
  iconv_close(cd);
  return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk) {
  return Convert("UTF-8", "GBK", gbk.data(), gbk.size(), 1);
}

std::string Utf8ToGbk(std::string_view utf8) {
  return Convert("GBK", "UTF-8", utf8.data(), utf8.size(), 1);
}

namespace {
// Packs byte pairs low byte first, so 0x41 0x00 becomes u'A'; an odd trailing byte is dropped by
// the division.
std::u16string FromUtf16Bytes(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return out;
}
}  // namespace

std::u16string GbkToUtf16(std::string_view gbk) {
  return FromUtf16Bytes(Convert("UTF-16LE", "GBK", gbk.data(), gbk.size(), 2));
}

namespace {
// Each unit becomes its low byte and then its high byte, the order iconv reads as UTF-16LE.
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
  return Convert("GBK", "UTF-16LE", bytes.data(), bytes.size(), 1);
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string bytes = Utf16Bytes(utf16);
  return Convert("UTF-8", "UTF-16LE", bytes.data(), bytes.size(), 1);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  return FromUtf16Bytes(Convert("UTF-16LE", "UTF-8", utf8.data(), utf8.size(), 2));
}

// On Linux the console charset is UTF-8.
std::string GbkToConsole(std::string_view gbk) { return GbkToUtf8(gbk); }

}  // namespace platform
