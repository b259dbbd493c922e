/*
 * Holds the running keystream state for header and index blocks, and the fixed positional content
 * key.
 */
#include "KE_Kernal/fileandpath/CKEKernal_PackCipher.h"

namespace {

const uint8_t kContentKey[16] = {0x3c, 0xa1, 0x5e, 0x07, 0x92, 0xd4, 0x68, 0x1b,
                                 0xf0, 0x2e, 0x85, 0xc9, 0x47, 0xb3, 0x1a, 0x6d};

}  // namespace

void CKEKernal_PackCipher::Reset() {
  const uint32_t uKey = 0x6b2f91c4u;
  m_uIdx = 0;
  for (int i = 0; i < 4; ++i) m_byKey[i] = static_cast<uint8_t>(uKey >> (8 * i));
  m_uSeed = 0xa35e07d8u;
}

uint8_t CKEKernal_PackCipher::NextMask() {
  m_uSeed = m_uSeed * 214013u + 2531011u;
  // Each mask adds the current key byte to bits 16 to 23 of the advanced seed, modulo 256.
  return static_cast<uint8_t>((m_uSeed >> 16) + m_byKey[m_uIdx]);
}

void CKEKernal_PackCipher::Unscramble(uint8_t* pBlock, size_t uSize) {
  // The i + 1 < uSize bound leaves each block's last byte untouched, and a zero-size block does
  // nothing.
  for (size_t i = 0; i + 1 < uSize; ++i) {
    const uint8_t byStored = pBlock[i];
    pBlock[i] = static_cast<uint8_t>(byStored ^ NextMask());
    // The key byte is fed the stored byte, not the plain one, so Unscramble and Scramble advance
    // their states identically.
    m_byKey[m_uIdx] = static_cast<uint8_t>(m_byKey[m_uIdx] + byStored);
    m_uIdx = (m_uIdx + 1) % 4;
  }
}

void CKEKernal_PackCipher::Scramble(uint8_t* pBlock, size_t uSize) {
  for (size_t i = 0; i + 1 < uSize; ++i) {
    const uint8_t byStored = static_cast<uint8_t>(pBlock[i] ^ NextMask());
    pBlock[i] = byStored;
    m_byKey[m_uIdx] = static_cast<uint8_t>(m_byKey[m_uIdx] + byStored);
    m_uIdx = (m_uIdx + 1) % 4;
  }
}

void CKEKernal_PackCipher::ApplyContentKey(uint8_t* pData, size_t uSize, uint64_t uStreamPos) {
  for (size_t i = 0; i < uSize; ++i) pData[i] ^= kContentKey[(uStreamPos + i) % 16];
}
