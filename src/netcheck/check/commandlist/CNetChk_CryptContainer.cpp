/*
 * Seals and opens the command list container. The plaintext is cut into 16-byte blocks, and each
 * block is encrypted on its own with the first 32 bytes of the key. A 4-byte little-endian length
 * follows the blocks. Open checks the size, then the key, then the length word before decrypting
 * anything. It then decrypts every block and cuts the zero padding off by that length.
 */
#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "netcheck/check/commandlist/CNetChk_Aes256.h"

namespace {

const size_t kBlock = CNetChk_Aes256::kBlockSize;
const size_t kLengthWord = 4;

void AppendLengthWord(std::string& out, uint32_t uLength) {
  // Least significant byte first: 300 (0x12C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((uLength >> (8 * i)) & 0xFF));
}

uint32_t ReadLengthWord(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    value |= uint32_t{static_cast<uint8_t>(bytes[offset + i])} << (8 * i);
  }
  return value;
}

}  // namespace

bool CNetChk_CryptContainer::Seal(const std::string& strPlain, const std::string& strKey,
                                  std::string& strOut) {
  strOut.clear();
  if (strKey.size() < kKeySize) return false;
  CNetChk_Aes256 cipher(reinterpret_cast<const uint8_t*>(strKey.data()));
  // This rounds up: 33 bytes need 3 blocks, giving a 52-byte container. An empty plaintext needs 0
  // blocks, giving 4 bytes.
  const size_t blocks = (strPlain.size() + kBlock - 1) / kBlock;
  strOut.reserve(blocks * kBlock + kLengthWord);
  for (size_t b = 0; b < blocks; ++b) {
    // The zero initialisation is the padding of a partial last block.
    uint8_t block[kBlock] = {0};
    const size_t offset = b * kBlock;
    // For the third block of a 33-byte text, offset is 32, so only 1 byte is copied.
    std::memcpy(block, strPlain.data() + offset, std::min(kBlock, strPlain.size() - offset));
    cipher.EncryptBlock(block, block);
    strOut.append(reinterpret_cast<const char*>(block), kBlock);
  }
  AppendLengthWord(strOut, static_cast<uint32_t>(strPlain.size()));
  return true;
}

CNetChk_CryptContainer::OpenResult CNetChk_CryptContainer::Open(const std::string& strBytes,
                                                                const std::string& strKey,
                                                                std::string& strOut) {
  strOut.clear();
  // 52 % 16 is 4, so a 52-byte container passes. A bad size is reported before a bad key.
  if (strBytes.size() % kBlock != kLengthWord) return OR_BAD_SIZE;
  if (strKey.size() < kKeySize) return OR_BAD_KEY;
  const size_t dataSize = strBytes.size() - kLengthWord;
  const uint32_t length = ReadLengthWord(strBytes, dataSize);
  // The length may be at most the block bytes: with 48 data bytes, a length word of 49 is refused.
  if (length > dataSize) return OR_LENGTH_BEYOND;

  CNetChk_Aes256 cipher(reinterpret_cast<const uint8_t*>(strKey.data()));
  std::string plain;
  plain.reserve(dataSize);
  for (size_t offset = 0; offset < dataSize; offset += kBlock) {
    uint8_t block[kBlock];
    cipher.DecryptBlock(reinterpret_cast<const uint8_t*>(strBytes.data()) + offset, block);
    plain.append(reinterpret_cast<const char*>(block), kBlock);
  }
  // Cutting to the stored length removes the zero padding of the last block.
  plain.resize(length);
  // The result goes to strOut only here, so every error return leaves strOut empty.
  strOut.swap(plain);
  return OR_OK;
}
