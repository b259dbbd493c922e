// Staff passwords as libsodium's Argon2id strings. Checking a name that does
// not exist costs as much as checking a wrong password, so the time of an
// answer does not tell which names exist.
#pragma once

#include <string>

class CDesk_PasswordHash {
 public:
  // Initialises libsodium; false when it cannot start.
  static bool Init();
  // The Argon2id string of a password; "" on failure (out of memory).
  static std::string Hash(const std::string& strPassword);
  static bool Verify(const std::string& strHash, const std::string& strPassword);
  // Spends the time of one Verify, for names that do not exist.
  static void VerifyNobody(const std::string& strPassword);
  // A random token of nBytes bytes as hexadecimal text.
  static std::string RandomToken(size_t nBytes);
  // Compares two texts in time independent of where they differ.
  static bool SameText(const std::string& a, const std::string& b);
};
