/*
 * Hashes names with lookup2 over a lowered, slash-normalised copy of the text. Also clamps parsed
 * integers to the int range and formats text into a fixed 2048-byte buffer.
 */
#include "KE_Kernal/misc/KEKernal_Helper.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

inline void Mix(uint32_t& a, uint32_t& b, uint32_t& c) {
  a -= b; a -= c; a ^= (c >> 13);
  b -= c; b -= a; b ^= (a << 8);
  c -= a; c -= b; c ^= (b >> 13);
  a -= b; a -= c; a ^= (c >> 12);
  b -= c; b -= a; b ^= (a << 16);
  c -= a; c -= b; c ^= (b >> 5);
  a -= b; a -= c; a ^= (c >> 3);
  b -= c; b -= a; b ^= (a << 10);
  c -= a; c -= b; c ^= (b >> 15);
}

// Assembles four bytes little-endian, so hashes match across host byte orders.
inline uint32_t Word(const unsigned char* k) {
  return k[0] + (static_cast<uint32_t>(k[1]) << 8) + (static_cast<uint32_t>(k[2]) << 16) +
         (static_cast<uint32_t>(k[3]) << 24);
}

}  // namespace

uint32_t KEKernal_Lookup2(const unsigned char* k, size_t uLength, uint32_t uInitVal) {
  uint32_t a = 0x9e3779b9u;
  uint32_t b = 0x9e3779b9u;
  uint32_t c = uInitVal;
  size_t uLen = uLength;
  // Each full 12-byte block adds one word to each of a, b and c before they are mixed.
  while (uLen >= 12) {
    a += Word(k);
    b += Word(k + 4);
    c += Word(k + 8);
    Mix(a, b, c);
    k += 12;
    uLen -= 12;
  }
  // The full length goes into c. A 13-byte key, for example, gets c += 13 and then adds its one
  // leftover byte, k[12], to a.
  c += static_cast<uint32_t>(uLength);
  // The low byte of c is taken by the length, so the last bytes for c start
  // at its second byte.
  switch (uLen) {
    case 11: c += static_cast<uint32_t>(k[10]) << 24; [[fallthrough]];
    case 10: c += static_cast<uint32_t>(k[9]) << 16; [[fallthrough]];
    case 9: c += static_cast<uint32_t>(k[8]) << 8; [[fallthrough]];
    case 8: b += static_cast<uint32_t>(k[7]) << 24; [[fallthrough]];
    case 7: b += static_cast<uint32_t>(k[6]) << 16; [[fallthrough]];
    case 6: b += static_cast<uint32_t>(k[5]) << 8; [[fallthrough]];
    case 5: b += k[4]; [[fallthrough]];
    case 4: a += static_cast<uint32_t>(k[3]) << 24; [[fallthrough]];
    case 3: a += static_cast<uint32_t>(k[2]) << 16; [[fallthrough]];
    case 2: a += static_cast<uint32_t>(k[1]) << 8; [[fallthrough]];
    case 1: a += k[0]; break;
    // When no bytes are left over, only the length reaches the final mix.
    default: break;
  }
  Mix(a, b, c);
  return c;
}

uint32_t NameHash(const char* szText) {
  if (!szText) szText = "";
  const size_t nLen = std::strlen(szText);
  if (!(nLen <= 255))
    KEKernal_AssertFailed("nLen <= 255", "src/KE_Engine/KE_Kernal/misc/KEKernal_Helper", 248);
  // The whole text is hashed even past 255 characters: cutting it would make
  // long names that share their first 255 characters collide.
  std::string strName(szText, nLen);
  // Only ASCII A-Z and '\' change, one byte at a time, so "Data\A.TXT" hashes the same as
  // "data/a.txt".
  for (char& c : strName) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    else if (c == '\\')
      c = '/';
  }
  return KEKernal_Lookup2(reinterpret_cast<const unsigned char*>(strName.data()), strName.size(), 0);
}

int KEKernal_AtoI(const char* szText) {
  if (!szText) return 0;
  // strtoll itself saturates at the long long range, so "3000000000" and any longer digit string
  // both end at INT_MAX here.
  const long long llValue = std::strtoll(szText, nullptr, 10);
  if (llValue > INT_MAX) return INT_MAX;
  if (llValue < INT_MIN) return INT_MIN;
  return static_cast<int>(llValue);
}

// vsnprintf consumes args; a caller that needs the list again must copy it first.
std::string KEKernal_FormatTextV(const char* szFormat, va_list args) {
  // vsnprintf keeps at most 2047 characters plus a zero.
  char szText[2048];
  std::vsnprintf(szText, sizeof szText, szFormat, args);
  return szText;
}

std::string KEKernal_FormatText(const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  std::string strText = KEKernal_FormatTextV(szFormat, args);
  va_end(args);
  return strText;
}
