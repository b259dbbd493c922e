/*
 * Tests the AES-256 block class with one known plaintext and ciphertext pair in both directions,
 * chosen words of the expanded key schedule, and round trips over seeded random keys and blocks.
 */
#include "netcheck/check/commandlist/CNetChk_Aes256.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Reads two hex digits per byte; a trailing odd digit is dropped, and a pair that is not hex makes
// std::stoi throw.
std::vector<uint8_t> Hex(const std::string& hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// The AES-256 example of FIPS-197, appendix C.3.
const char* const kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* const kPlain = "00112233445566778899aabbccddeeff";
const char* const kCipher = "8ea2b7ca516745bfeafc49904b496089";

TEST(Aes256Test, EncryptsAndDecryptsTheStandardExample) {
  CNetChk_Aes256 aes(Hex(kKey).data());
  std::vector<uint8_t> block = Hex(kPlain);
  // Input and output point at one buffer, so the class must work in place.
  aes.EncryptBlock(block.data(), block.data());
  EXPECT_EQ(Hex(kCipher), block);
  aes.DecryptBlock(block.data(), block.data());
  EXPECT_EQ(Hex(kPlain), block);
}

// Words of the key expansion example of FIPS-197, appendix A.3.
TEST(Aes256Test, ExpandsTheKeyAsTheStandardShows) {
  const std::vector<uint8_t> key =
      Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  CNetChk_Aes256 aes(key.data());
  const struct {
    int index;
    uint32_t word;
  } cases[] = {{0, 0x603deb10}, {7, 0x0914dff4}, {8, 0x9ba35411}, {12, 0xa8b09c1a},
               {13, 0x93d194cd}, {14, 0xbe49846e}, {15, 0xb75d5b9a}, {59, 0x706c631e}};
  // 8 key words expand to 60, 4 for each of 15 round keys, so indices run 0 to 59. Words 0 to 7
  // are the key itself, so w[7] equals its last four bytes, and w[8] is the first derived word.
  for (const auto& c : cases) EXPECT_EQ(c.word, aes.GetRoundKeyWord(c.index)) << "w[" << c.index << "]";
}

TEST(Aes256Test, DecryptInvertsEncryptForRandomBlocksAndKeys) {
  // A fixed seed gives the same 50 keys and blocks on every run, so a failure repeats.
  std::mt19937 random(7);
  for (int round = 0; round < 50; ++round) {
    uint8_t key[32];
    uint8_t plain[16];
    for (uint8_t& b : key) b = static_cast<uint8_t>(random());
    for (uint8_t& b : plain) b = static_cast<uint8_t>(random());
    CNetChk_Aes256 aes(key);
    uint8_t cipher[16];
    uint8_t back[16];
    aes.EncryptBlock(plain, cipher);
    aes.DecryptBlock(cipher, back);
    // For a random block, a ciphertext equal to its plaintext is too unlikely to matter, so
    // equality means the block was not encrypted.
    EXPECT_NE(0, std::memcmp(plain, cipher, 16));
    EXPECT_EQ(0, std::memcmp(plain, back, 16));
  }
}

}  // namespace
