/*
 * Implements AES-256 from field arithmetic. GfMul multiplies in GF(2^8). SBoxes builds both
 * substitution boxes on the first call to Boxes(). The constructor expands the 32-byte key into 60
 * words. EncryptBlock and DecryptBlock apply 14 rounds to a 16-byte state, using the round helpers
 * and the stored key schedule.
 */
#include "netcheck/check/commandlist/CNetChk_Aes256.h"

#include <cstring>

namespace {

// Multiplication in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
uint8_t GfMul(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  while (b) {
    if (b & 1) product ^= a;
    // Doubles a: a shift left, reduced by 0x1B when the top bit falls out. Worked example:
    // GfMul(0x57, 0x13) yields 0xFE.
    a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1B : 0x00));
    b >>= 1;
  }
  return product;
}

uint8_t RotateLeft8(uint8_t v, int n) { return static_cast<uint8_t>((v << n) | (v >> (8 - n))); }

// The substitution boxes, derived once from their definition (multiplicative
// inverse followed by the affine map) rather than typed in as 512 numbers.
struct SBoxes {
  uint8_t byForward[256];
  uint8_t byInverse[256];

  SBoxes() {
    for (int x = 0; x < 256; ++x) {
      uint8_t inverse = 0;
      // Zero has no inverse and is kept as 0, so its forward entry is just the affine constant,
      // 0x63.
      if (x != 0) {
        // A plain search for each of the 255 inverses; it runs once, when the boxes are first
        // built.
        for (int y = 1; y < 256; ++y) {
          if (GfMul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
            inverse = static_cast<uint8_t>(y);
            break;
          }
        }
      }
      // The affine map XORs the inverse with its rotations by 1 to 4 bits and then with 0x63.
      uint8_t s = static_cast<uint8_t>(inverse ^ RotateLeft8(inverse, 1) ^ RotateLeft8(inverse, 2) ^
                                       RotateLeft8(inverse, 3) ^ RotateLeft8(inverse, 4) ^ 0x63);
      byForward[x] = s;
      // The inverse box is filled as the mirror of the forward one, which works because the
      // forward map is a permutation of 0..255.
      byInverse[s] = static_cast<uint8_t>(x);
    }
  }
};

const SBoxes& Boxes() {
  // A function-local static, built on the first call; since C++11 its initialisation runs only
  // once, even across threads.
  static const SBoxes boxes;
  return boxes;
}

// The state is kept as 16 bytes in input order: byte r + 4c is row r, column c.
void AddRoundKey(uint8_t* state, const uint8_t* roundKey) {
  for (int i = 0; i < 16; ++i) state[i] ^= roundKey[i];
}

void SubBytes(uint8_t* state, const uint8_t* box) {
  for (int i = 0; i < 16; ++i) state[i] = box[state[i]];
}

// Row r moves r places to the left (or right for the inverse).
void ShiftRows(uint8_t* state, bool bInverse) {
  uint8_t copy[16];
  std::memcpy(copy, state, 16);
  for (int r = 1; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Example, forward direction, row 1: column 0 takes the old byte of column 1, and column 3
      // takes the old byte of column 0.
      int from = bInverse ? (c - r + 4) % 4 : (c + r) % 4;
      state[r + 4 * c] = copy[r + 4 * from];
    }
  }
}

void MixColumns(uint8_t* state, bool bInverse) {
  const uint8_t forward[4] = {2, 3, 1, 1};
  const uint8_t inverse[4] = {14, 11, 13, 9};
  const uint8_t* row = bInverse ? inverse : forward;
  for (int c = 0; c < 4; ++c) {
    uint8_t* column = state + 4 * c;
    uint8_t in[4] = {column[0], column[1], column[2], column[3]};
    for (int r = 0; r < 4; ++r) {
      // The indices rotate the coefficient row per output row. For r = 0 they give 2,3,1,1; for r
      // = 1 they give 1,2,3,1. This is the circulant matrix; the inverse uses 14,11,13,9.
      column[r] = static_cast<uint8_t>(GfMul(in[0], row[(4 - r) % 4]) ^ GfMul(in[1], row[(5 - r) % 4]) ^
                                       GfMul(in[2], row[(6 - r) % 4]) ^ GfMul(in[3], row[(7 - r) % 4]));
    }
  }
}

}  // namespace

CNetChk_Aes256::CNetChk_Aes256(const uint8_t* pKey) {
  const uint8_t* sbox = Boxes().byForward;
  // nk is 8 key words and words is 60, so 52 words are derived.
  const int nk = static_cast<int>(kKeySize / 4);
  const int words = 4 * (kRounds + 1);
  std::memcpy(m_byRoundKeys, pKey, kKeySize);
  uint8_t rcon = 0x01;
  for (int i = nk; i < words; ++i) {
    uint8_t temp[4];
    std::memcpy(temp, m_byRoundKeys + 4 * (i - 1), 4);
    // Every 8th word rotates, substitutes and XORs rcon into its first byte in one step. rcon
    // doubles from 0x01 and is used at i = 8, 16 … 56, reaching 0x40.
    if (i % nk == 0) {
      uint8_t first = temp[0];
      temp[0] = static_cast<uint8_t>(sbox[temp[1]] ^ rcon);
      temp[1] = sbox[temp[2]];
      temp[2] = sbox[temp[3]];
      temp[3] = sbox[first];
      rcon = GfMul(rcon, 2);
    } else if (i % nk == 4) {
      for (uint8_t& b : temp) b = sbox[b];
    }
    for (int b = 0; b < 4; ++b) {
      // w[i] = w[i - 8] XOR temp, byte by byte.
      m_byRoundKeys[4 * i + b] = static_cast<uint8_t>(m_byRoundKeys[4 * (i - nk) + b] ^ temp[b]);
    }
  }
}

void CNetChk_Aes256::EncryptBlock(const uint8_t* pIn, uint8_t* pOut) const {
  const uint8_t* sbox = Boxes().byForward;
  uint8_t state[16];
  // Working on a local copy lets pIn and pOut be the same buffer.
  std::memcpy(state, pIn, 16);
  AddRoundKey(state, m_byRoundKeys);
  for (int round = 1; round <= kRounds; ++round) {
    SubBytes(state, sbox);
    ShiftRows(state, false);
    // The last round leaves out MixColumns.
    if (round != kRounds) MixColumns(state, false);
    AddRoundKey(state, m_byRoundKeys + 16 * round);
  }
  std::memcpy(pOut, state, 16);
}

void CNetChk_Aes256::DecryptBlock(const uint8_t* pIn, uint8_t* pOut) const {
  const uint8_t* inverseBox = Boxes().byInverse;
  uint8_t state[16];
  std::memcpy(state, pIn, 16);
  // Round keys are used in reverse order. Inverse MixColumns runs after each AddRoundKey, so the
  // schedule needs no separate decryption form.
  AddRoundKey(state, m_byRoundKeys + 16 * kRounds);
  for (int round = kRounds - 1; round >= 0; --round) {
    ShiftRows(state, true);
    SubBytes(state, inverseBox);
    AddRoundKey(state, m_byRoundKeys + 16 * round);
    if (round != 0) MixColumns(state, true);
  }
  std::memcpy(pOut, state, 16);
}

uint32_t CNetChk_Aes256::GetRoundKeyWord(int nIndex) const {
  const uint8_t* word = m_byRoundKeys + 4 * nIndex;
  // Bytes are joined most significant first, as in the key-schedule tables.
  return (uint32_t{word[0]} << 24) | (uint32_t{word[1]} << 16) | (uint32_t{word[2]} << 8) | word[3];
}
