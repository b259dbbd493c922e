/*
 * Computes MD5 digests incrementally. Update copies input into a 64-byte buffer and runs Transform
 * on each full block, folding it into the four state words. FinalHex appends the padding and the
 * bit length through Update itself, so the last block takes the same path, then prints the state.
 * FinalHex leaves the object spent: a second call pads again and gives a different digest.
 */
#include "KE_Kernal/misc/CKEKernal_MD5.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"

namespace {

// The additive constant of each of the 64 steps, indexed by the step number.
const uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

const int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                        5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                        4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                        6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// kShift holds only values from 4 to 23, so neither shift reaches 32.
uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

CKEKernal_MD5::CKEKernal_MD5()
    : m_uState{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476},
      m_uBitCount(0),
      m_byBuffer{},
      m_uBuffered(0) {}

void CKEKernal_MD5::Transform(const uint8_t* pBlock) {
  uint32_t words[16];
  // Words are assembled little-endian byte by byte, so the digest does not depend on the host's
  // byte order.
  for (int i = 0; i < 16; ++i)
    words[i] = static_cast<uint32_t>(pBlock[i * 4]) | (static_cast<uint32_t>(pBlock[i * 4 + 1]) << 8) |
               (static_cast<uint32_t>(pBlock[i * 4 + 2]) << 16) |
               (static_cast<uint32_t>(pBlock[i * 4 + 3]) << 24);
  uint32_t a = m_uState[0], b = m_uState[1], c = m_uState[2], d = m_uState[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      // Each round visits the 16 words in its own order; here step 16 takes word 1 and step 17
      // takes word 6.
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    uint32_t next = d;
    d = c;
    c = b;
    b = b + RotateLeft(a + f + kSine[i] + words[g], kShift[i]);
    a = next;
  }
  m_uState[0] += a;
  m_uState[1] += b;
  m_uState[2] += c;
  m_uState[3] += d;
}

void CKEKernal_MD5::Update(const void* pData, size_t uSize) {
  const uint8_t* bytes = static_cast<const uint8_t*>(pData);
  m_uBitCount += static_cast<uint64_t>(uSize) * 8;
  while (uSize > 0) {
    size_t take = 64 - m_uBuffered;
    if (take > uSize) take = uSize;
    std::memcpy(m_byBuffer + m_uBuffered, bytes, take);
    m_uBuffered += take;
    bytes += take;
    uSize -= take;
    if (m_uBuffered == 64) {
      Transform(m_byBuffer);
      m_uBuffered = 0;
    }
  }
}

std::string CKEKernal_MD5::FinalHex() {
  // The count is taken before padding because the padding's own Update calls raise m_uBitCount
  // too.
  const uint64_t bits = m_uBitCount;
  const uint8_t one = 0x80;
  const uint8_t zero = 0;
  Update(&one, 1);
  while (m_uBuffered != 56) Update(&zero, 1);
  uint8_t length[8];
  for (int i = 0; i < 8; ++i) length[i] = static_cast<uint8_t>(bits >> (8 * i));
  Update(length, 8);
  char hex[33];
  for (int i = 0; i < 16; ++i)
    std::snprintf(hex + i * 2, 3, "%02x", (m_uState[i / 4] >> (8 * (i % 4))) & 0xff);
  return std::string(hex, 32);
}

std::string CKEKernal_MD5::HashBytes(const void* pData, size_t uSize) {
  CKEKernal_MD5 md5;
  md5.Update(pData, uSize);
  return md5.FinalHex();
}

std::string CKEKernal_MD5::HashFile(const char* szPath) {
  FILE* file = platform::OpenFile(szPath, "rb");
  if (!file) return std::string();
  CKEKernal_MD5 md5;
  char buffer[1 << 15];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) md5.Update(buffer, n);
  // A read error gives an empty string, as an unopenable file does. An empty file still gets a
  // 32-digit digest.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? std::string() : md5.FinalHex();
}
