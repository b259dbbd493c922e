// AES-256 block cipher (FIPS-197): the 14-round key schedule of a 32-byte key
// and the encryption and decryption of single 16-byte blocks. The command list
// container seals each block on its own (ECB); chaining is not this class's
// business.
#pragma once

#include <cstddef>
#include <cstdint>

class CNetChk_Aes256 {
 public:
  static constexpr size_t kKeySize = 32;
  static constexpr size_t kBlockSize = 16;
  static constexpr int kRounds = 14;

  // Expands the key; pKey points at exactly kKeySize bytes.
  explicit CNetChk_Aes256(const uint8_t* pKey);

  // pIn and pOut point at kBlockSize bytes each; they may be the same buffer.
  void EncryptBlock(const uint8_t* pIn, uint8_t* pOut) const;
  void DecryptBlock(const uint8_t* pIn, uint8_t* pOut) const;

  // Word w[nIndex] of the expanded key (0 .. 59), most significant byte first
  // as the standard writes it; lets the key schedule be checked on its own.
  uint32_t GetRoundKeyWord(int nIndex) const;

 private:
  // 4 * (kRounds + 1) words of 4 bytes, kept as bytes in standard order.
  uint8_t m_byRoundKeys[4 * 4 * (kRounds + 1)];
};
