// The encrypted container of the command list (the cached net_check.xml and
// the file the operator's servers serve), little-endian:
//   n blocks of 16 bytes: the plaintext cut into 16-byte blocks, the last one
//                         padded with zero bytes, each sealed on its own with
//                         AES-256 (ECB);
//   4 bytes:              u32 length of the plaintext.
// n = ceiling(length / 16); an empty plaintext is a 4-byte container. The key
// is the first 32 bytes of the configured key text.
#pragma once

#include <string>

class CNetChk_CryptContainer {
 public:
  enum OpenResult {
    OR_OK = 0,
    OR_BAD_SIZE,         // the size is not 4 more than a multiple of 16
    OR_LENGTH_BEYOND,    // the length word claims more bytes than the blocks hold
    OR_BAD_KEY,          // the key text is shorter than 32 bytes
  };

  static constexpr size_t kKeySize = 32;

  // Seals strPlain with the first 32 bytes of strKey. False (and strOut
  // empty) when the key is too short.
  static bool Seal(const std::string& strPlain, const std::string& strKey, std::string& strOut);

  // Opens a container; strOut holds the plaintext only when OR_OK is returned.
  // Nothing is read outside strBytes whatever its length word says.
  static OpenResult Open(const std::string& strBytes, const std::string& strKey, std::string& strOut);
};
