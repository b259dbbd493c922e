// MD5 digests (RFC 1321) of byte blocks and files; the crash record names the
// executable by its digest so support can tell builds apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CKEKernal_MD5 {
 public:
  CKEKernal_MD5();

  void Update(const void* pData, size_t uSize);
  // Ends the digest and returns it as 32 lower-case hex digits.
  std::string FinalHex();

  static std::string HashBytes(const void* pData, size_t uSize);
  // The digest of a file (GBK path), empty when it cannot be read.
  static std::string HashFile(const char* szPath);

 private:
  void Transform(const uint8_t* pBlock);

  uint32_t m_uState[4];
  uint64_t m_uBitCount;
  uint8_t m_byBuffer[64];
  size_t m_uBuffered;
};
