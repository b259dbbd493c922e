/*
 * Wraps libsodium for staff logins. Init must succeed before any other call. Hash and Verify
 * handle Argon2id strings, VerifyNobody spends the same work on unknown names, and RandomToken and
 * SameText make and compare secret tokens.
 */
#include "CDesk_PasswordHash.h"

#include <sodium.h>

#include <mutex>

bool CDesk_PasswordHash::Init() { return sodium_init() >= 0; }

std::string CDesk_PasswordHash::Hash(const std::string& strPassword) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, strPassword.data(), strPassword.size(),
                            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    return "";
  }
  // The buffer holds a NUL-terminated string, which is converted to std::string here.
  return out;
}

bool CDesk_PasswordHash::Verify(const std::string& strHash, const std::string& strPassword) {
  // An empty string, or one too long to fit libsodium's string buffer with its terminator, is
  // rejected before verification.
  if (strHash.empty() || strHash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(strHash.c_str(), strPassword.data(), strPassword.size()) == 0;
}

// The dummy hash of a random password is made only once, on the first call from any thread. Each
// call then runs one full verification whose result is thrown away.
void CDesk_PasswordHash::VerifyNobody(const std::string& strPassword) {
  static std::once_flag once;
  static std::string dummy;
  std::call_once(once, [] { dummy = Hash(RandomToken(16)); });
  Verify(dummy, strPassword);
}

std::string CDesk_PasswordHash::RandomToken(size_t nBytes) {
  std::string bytes(nBytes, '\0');
  randombytes_buf(&bytes[0], nBytes);
  // sodium_bin2hex writes a terminator, so the buffer has one extra byte that resize then cuts
  // off. For example, 16 bytes become 32 hex characters.
  std::string hex(nBytes * 2 + 1, '\0');
  sodium_bin2hex(&hex[0], hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()), nBytes);
  hex.resize(nBytes * 2);
  return hex;
}

// Texts of different lengths differ at once; equal lengths go through libsodium's constant-time
// comparison.
bool CDesk_PasswordHash::SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}
