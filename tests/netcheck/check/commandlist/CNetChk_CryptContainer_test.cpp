/*
 * Tests the sealed container that CNetChk_CryptContainer writes and reads. Seal cuts the plaintext
 * into 16-byte blocks, encrypts each one on its own with AES-256 under the first 32 bytes of the
 * key, zero-pads the last block and appends a 4-byte little-endian word holding the plaintext
 * length. Open reverses this. It returns a distinct result for a bad size, a length word beyond
 * the data, or a bad key, and the cases here expect the output to be empty after every call.
 */
#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "netcheck/check/commandlist/CNetChk_Aes256.h"

namespace {

const std::string kKey = "AirfdPcskwwoqIwtiKsiyvHvpPqtrrbF";

// Reads the last 4 bytes as a little-endian number, lowest byte first; callers only pass
// containers of at least 4 bytes.
uint32_t LengthWord(const std::string& container) {
  const size_t at = container.size() - 4;
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= uint32_t{static_cast<uint8_t>(container[at + i])} << (8 * i);
  return value;
}

// Size is 16 times the rounded-up block count plus 4: 0 gives no block and 4 bytes, 17 gives 2
// blocks and 36, 300 gives 19 blocks and 308, and 65539 gives 4097 blocks, 65552 + 4 = 65556.
TEST(CryptContainerTest, SealsWholeBlocksAndALittleEndianLengthWord) {
  const struct {
    size_t length;
    size_t size;
  } cases[] = {{0, 4}, {1, 20}, {15, 20}, {16, 20}, {17, 36}, {32, 36}, {300, 308}, {65536 + 3, 65556}};
  for (const auto& c : cases) {
    std::string plain(c.length, '\0');
    // Bytes vary with position, so a block written to the wrong place or cut at the wrong length
    // fails the comparison.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 7 + 1);
    std::string sealed;
    ASSERT_TRUE(CNetChk_CryptContainer::Seal(plain, kKey, sealed));
    EXPECT_EQ(c.size, sealed.size()) << c.length;
    EXPECT_EQ(c.length, LengthWord(sealed));
    std::string opened;
    ASSERT_EQ(CNetChk_CryptContainer::OR_OK, CNetChk_CryptContainer::Open(sealed, kKey, opened));
    EXPECT_EQ(plain, opened) << c.length;
  }
}

TEST(CryptContainerTest, EachBlockIsSealedOnItsOwnAndTheLastIsZeroPadded) {
  std::string sealed;
  ASSERT_TRUE(CNetChk_CryptContainer::Seal(std::string(16, 'a') + std::string(16, 'a') + "xyz", kKey, sealed));
  // Equal plain blocks give equal cipher blocks (no chaining).
  EXPECT_EQ(sealed.substr(0, 16), sealed.substr(16, 16));
  // The third block is decrypted by hand at offset 32 to show the padding the length word later
  // cuts away.
  CNetChk_Aes256 aes(reinterpret_cast<const uint8_t*>(kKey.data()));
  uint8_t last[16];
  aes.DecryptBlock(reinterpret_cast<const uint8_t*>(sealed.data()) + 32, last);
  EXPECT_EQ(std::string("xyz") + std::string(13, '\0'), std::string(reinterpret_cast<char*>(last), 16));
}

TEST(CryptContainerTest, UsesOnlyTheFirst32BytesOfTheKey) {
  std::string a;
  std::string b;
  ASSERT_TRUE(CNetChk_CryptContainer::Seal("net check", kKey, a));
  ASSERT_TRUE(CNetChk_CryptContainer::Seal("net check", kKey + "yfbuNvwPafrazotw", b));
  EXPECT_EQ(a, b);
  std::string none;
  // A 31-byte key is refused and leaves the output empty.
  EXPECT_FALSE(CNetChk_CryptContainer::Seal("net check", kKey.substr(0, 31), none));
  EXPECT_TRUE(none.empty());
}

// One block whose length word says 5: the plaintext is the first 5 bytes of
// the decrypted block.
TEST(CryptContainerTest, CutsTheDecryptedBlocksToTheLengthWord) {
  CNetChk_Aes256 aes(reinterpret_cast<const uint8_t*>(kKey.data()));
  uint8_t block[16];
  std::memcpy(block, "hello world 1234", 16);
  aes.EncryptBlock(block, block);
  std::string container(reinterpret_cast<char*>(block), 16);
  container += std::string("\x05\x00\x00\x00", 4);
  ASSERT_EQ(20u, container.size());
  std::string opened;
  ASSERT_EQ(CNetChk_CryptContainer::OR_OK, CNetChk_CryptContainer::Open(container, kKey, opened));
  EXPECT_EQ("hello", opened);
}

TEST(CryptContainerTest, RefusesBadSizesAndLengthWordsBeyondTheData) {
  std::string sealed;
  ASSERT_TRUE(CNetChk_CryptContainer::Seal("0123456789", kKey, sealed));
  // The output starts non-empty so each case proves Open clears it, failures included.
  std::string out = "stale";
  const struct {
    std::string bytes;
    CNetChk_CryptContainer::OpenResult result;
  } cases[] = {
      {"", CNetChk_CryptContainer::OR_BAD_SIZE},
      {"abc", CNetChk_CryptContainer::OR_BAD_SIZE},
      {sealed + "x", CNetChk_CryptContainer::OR_BAD_SIZE},  // 21 bytes
      {sealed.substr(0, 16), CNetChk_CryptContainer::OR_BAD_SIZE},
      {sealed.substr(0, 16) + std::string("\x11\x00\x00\x00", 4), CNetChk_CryptContainer::OR_LENGTH_BEYOND},
      {sealed.substr(0, 16) + std::string("\xff\xff\xff\xff", 4), CNetChk_CryptContainer::OR_LENGTH_BEYOND},
      {std::string("\x01\x00\x00\x00", 4), CNetChk_CryptContainer::OR_LENGTH_BEYOND},
      {std::string(4, '\0'), CNetChk_CryptContainer::OR_OK},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.result, CNetChk_CryptContainer::Open(c.bytes, kKey, out)) << c.bytes.size();
    EXPECT_TRUE(out.empty());
  }
  // A key shorter than 32 bytes is refused even for a well-formed container.
  EXPECT_EQ(CNetChk_CryptContainer::OR_BAD_KEY, CNetChk_CryptContainer::Open(sealed, "short", out));
}

}  // namespace
