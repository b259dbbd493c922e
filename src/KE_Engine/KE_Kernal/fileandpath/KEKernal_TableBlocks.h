// The table reader looks at its bytes 64 at a time: one pass over a block
// gives a bit mask for each kind of byte that matters to the split, and the
// split then walks the set bits instead of the bytes. Bit i of a mask stands
// for byte i of the block.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

struct TabBlockMasks {
  uint64_t uQuote = 0;
  uint64_t uSeparator = 0;
  uint64_t uLineBreak = 0;  // CR or LF
  uint64_t uZero = 0;
};

#if defined(__SSE2__)
namespace tab_blocks_detail {

inline uint64_t Bits(__m128i hits, int nPart) {
  return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * nPart);
}

}  // namespace tab_blocks_detail
#endif

// Classifies the 64 bytes at p. A separator that is also a quote, a line
// break or the zero byte keeps that other meaning only, as in the byte-wise
// reading of the dialect.
inline TabBlockMasks ClassifyTabBlock(const char* p, char cSeparator) {
  const bool bPlainSeparator =
      cSeparator != '"' && cSeparator != '\r' && cSeparator != '\n' && cSeparator != 0;
  TabBlockMasks masks;
#if defined(__SSE2__)
  using tab_blocks_detail::Bits;
  const __m128i zero = _mm_setzero_si128();
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i separator = _mm_set1_epi8(cSeparator);
  for (int i = 0; i < 4; ++i) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    masks.uQuote |= Bits(_mm_cmpeq_epi8(block, quote), i);
    masks.uSeparator |= Bits(_mm_cmpeq_epi8(block, separator), i);
    masks.uLineBreak |= Bits(_mm_or_si128(_mm_cmpeq_epi8(block, cr), _mm_cmpeq_epi8(block, lf)), i);
    masks.uZero |= Bits(_mm_cmpeq_epi8(block, zero), i);
  }
#else
  for (int i = 0; i < 64; ++i) {
    const uint64_t uBit = uint64_t{1} << i;
    const char c = p[i];
    if (c == '"') masks.uQuote |= uBit;
    if (c == cSeparator) masks.uSeparator |= uBit;
    if (c == '\r' || c == '\n') masks.uLineBreak |= uBit;
    if (c == 0) masks.uZero |= uBit;
  }
#endif
  if (!bPlainSeparator) masks.uSeparator = 0;
  return masks;
}

// Bit i set when byte i lies inside a quoted region (an opening quote counts
// as inside, its closing quote as outside), for a block starting outside:
// the running parity of the quotes seen so far.
inline uint64_t QuotedRegions(uint64_t uQuotes) {
  uint64_t x = uQuotes;
  x ^= x << 1;
  x ^= x << 2;
  x ^= x << 4;
  x ^= x << 8;
  x ^= x << 16;
  x ^= x << 32;
  return x;
}
