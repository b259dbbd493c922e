// The two scramblings of ".wdf" packs.
//
// The keystream covers the 16-byte header and the index: each 16-byte block is
// (un)scrambled in turn with the state carried over from block to block, and
// the last byte of every block is stored plain. The content key covers the
// bytes of entries when the pack's flag asks for it: the byte at stream
// position p is XORed with key byte p mod 16.
#pragma once

#include <cstddef>
#include <cstdint>

class CKEKernal_PackCipher {
 public:
  CKEKernal_PackCipher() { Reset(); }

  // Back to the start of a pack: index 0, key 0x6b2f91c4 (little-endian
  // bytes), seed 0xa35e07d8.
  void Reset();

  // Turns a stored block back into plain bytes, in place.
  void Unscramble(uint8_t* pBlock, size_t uSize);
  // Turns a plain block into its stored form, in place.
  void Scramble(uint8_t* pBlock, size_t uSize);

  // XORs bytes that sit at stream position uStreamPos onwards with the content
  // key; the same call scrambles and unscrambles.
  static void ApplyContentKey(uint8_t* pData, size_t uSize, uint64_t uStreamPos);

 private:
  uint8_t NextMask();

  unsigned m_uIdx;
  uint8_t m_byKey[4];
  uint32_t m_uSeed;
};
