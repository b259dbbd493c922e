/*
 * Parses index and layout bytes through one cursor. ParseIndex and ParseLayout each build a reader
 * over the buffer; every Read function pulls bytes via Take, which advances m_uCurPos and raises
 * the kernel assertion when data runs out. Each step returns false, and failures pass up through
 * ReadWindow, ReadPart, ReadItem, ReadPiece and ReadChildren to the public call. ReadChildren
 * recurses for middleware children and records a depth overrun in m_bTooDeep so ParseLayout can
 * tell it from damage.
 */
#include "KE_Layout/COrbLayoutReader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace OrbGui {

namespace {

// Where the format error is reported, as the assertion box names it.
const char* const READER_SOURCE = "src/KE_Engine/KE_Layout/COrbLayoutReader";
const int READER_ASSERT_LINE = 46;

uint32_t LoadU32(const uint8_t* p) {
  // Built byte by byte, so host byte order does not matter; e.g. bytes 01 02 00 00 give 0x201,
  // 513.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Source rectangles are stored as floats and used as whole texels. Values
// without an integer form (not a number, out of range) become 0 or the
// nearest end of the range instead of undefined behaviour.
int32_t TruncateToInt(float f) {
  // A float outside the int32 range would be undefined to cast, so the ends are clamped first; in
  // range the cast truncates toward zero, e.g. 3.9 gives 3 and -3.9 gives -3, while 1e10 gives
  // INT32_MAX.
  if (std::isnan(f)) return 0;
  // 2147483647.0f rounds to 2^31 as a float, so >= catches every value above the range.
  if (f >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(f);
}

}  // namespace

COrbLayoutReader::COrbLayoutReader(const void* pData, size_t uSize)
    : m_pData(static_cast<const uint8_t*>(pData)),
      m_uMaxSize(uSize > std::numeric_limits<uint32_t>::max()
                     ? std::numeric_limits<uint32_t>::max()
                     : static_cast<uint32_t>(uSize)) {
  // Null data counts as empty, so the first Take fails rather than reading through null.
  if (!m_pData) m_uMaxSize = 0;
}

bool COrbLayoutReader::Take(uint32_t uLen, const uint8_t*& pBytes) {
  // Written without the sum so that a length near 2^32 cannot wrap around.
  if (uLen > m_uMaxSize - m_uCurPos) {
    KEKernal_AssertFailed("m_uCurPos + uLen <= m_uMaxSize", READER_SOURCE, READER_ASSERT_LINE);
    return false;
  }
  // m_uCurPos never passes m_uMaxSize, so the subtraction above cannot go below zero; on failure
  // the cursor stays, and the whole file is rejected anyway.
  pBytes = m_pData + m_uCurPos;
  m_uCurPos += uLen;
  return true;
}

bool COrbLayoutReader::ReadU32(uint32_t& uValue) {
  const uint8_t* p = nullptr;
  if (!Take(4, p)) return false;
  uValue = LoadU32(p);
  return true;
}

bool COrbLayoutReader::ReadI32(int32_t& nValue) {
  uint32_t u = 0;
  if (!ReadU32(u)) return false;
  nValue = static_cast<int32_t>(u);
  return true;
}

bool COrbLayoutReader::ReadF32(float& fValue) {
  uint32_t u = 0;
  if (!ReadU32(u)) return false;
  // memcpy reinterprets the bits as a float without aliasing issues; NaN and infinities pass
  // through unchanged.
  std::memcpy(&fValue, &u, sizeof fValue);
  return true;
}

bool COrbLayoutReader::ReadString(std::string& str, uint32_t uMaxLen) {
  uint32_t uLen = 0;
  if (!ReadU32(uLen)) return false;
  if (uLen > uMaxLen) {
    // An overlong string is the same format error as reading past the end:
    // the text would not fit the buffer it is read into.
    KEKernal_AssertFailed("m_uCurPos + uLen <= m_uMaxSize", READER_SOURCE, READER_ASSERT_LINE);
    return false;
  }
  const uint8_t* p = nullptr;
  if (!Take(uLen, p)) return false;
  // Bytes are copied as they are, embedded zero bytes included.
  str.assign(reinterpret_cast<const char*>(p), uLen);
  return true;
}

// The strings of fields 1 to 19 share one budget of 4096 bytes, each counted
// with a terminating zero.
bool COrbLayoutReader::ReadRecordString(std::string& str, uint32_t& uRecordUsed) {
  // uRecordUsed never exceeds 4096, since each read adds at most uLeft. E.g. after class "CButton"
  // (7 + 1 = 8 bytes), uLeft is 4088 and the next text may be up to 4087 bytes.
  const uint32_t uLeft = LAYOUT_RECORD_TEXT_MAX - uRecordUsed;
  if (uLeft == 0) {
    // Not even an empty text's terminator fits any more.
    KEKernal_AssertFailed("m_uCurPos + uLen <= m_uMaxSize", READER_SOURCE, READER_ASSERT_LINE);
    return false;
  }
  // One byte of what is left is kept for this text's terminator.
  if (!ReadString(str, uLeft - 1)) return false;
  uRecordUsed += static_cast<uint32_t>(str.size()) + 1;
  return true;
}

bool COrbLayoutReader::ReadDecorateString(std::string& str) {
  // Each decoration text has its own budget of 258 bytes, not shared with the record.
  return ReadString(str, LAYOUT_DECORATE_TEXT_MAX - 1);
}

bool COrbLayoutReader::ReadPiece(CLayoutPiece& piece) {
  // Texture paths may be the full 255 bytes; no terminator is reserved here.
  if (!ReadString(piece.m_strTexture, LAYOUT_NAME_MAX)) return false;
  for (int32_t& nSource : piece.m_nSource) {
    float f = 0.0f;
    if (!ReadF32(f)) return false;
    nSource = TruncateToInt(f);
  }
  return ReadI32(piece.m_nOffsetX) && ReadI32(piece.m_nOffsetY) && ReadU32(piece.m_uColour) &&
         ReadU32(piece.m_uMode);
}

bool COrbLayoutReader::ReadItem(CLayoutItem& item) {
  uint32_t uPieceCount = 0;
  if (!ReadU32(item.m_uSetIndex) || !ReadU32(item.m_uTextColour) ||
      !ReadU32(item.m_uEdgeColour) || !ReadU32(uPieceCount))
    return false;
  for (uint32_t i = 0; i < uPieceCount; ++i) {
    // The element is appended before being read into; since every piece consumes bytes, a count
    // larger than the data ends in a failed read instead of growing the vector by the count.
    item.m_vecPieces.emplace_back();
    if (!ReadPiece(item.m_vecPieces.back())) return false;
  }
  return true;
}

bool COrbLayoutReader::ReadPart(CLayoutPart& part, bool bHasRect) {
  // Only parts 2 and up store their rectangle; part 1 keeps zeros.
  if (bHasRect && !(ReadI32(part.m_nX) && ReadI32(part.m_nY) && ReadI32(part.m_nWidth) &&
                    ReadI32(part.m_nHeight)))
    return false;
  uint32_t uItemCount = 0;
  if (!ReadU32(uItemCount)) return false;
  for (uint32_t i = 0; i < uItemCount; ++i) {
    part.m_vecItems.emplace_back();
    if (!ReadItem(part.m_vecItems.back())) return false;
  }
  return true;
}

bool COrbLayoutReader::ReadWindow(CLayoutEntry& entry) {
  uint32_t uUsed = 0;
  // The fields appear in file order; && stops at the first failure, and the record strings share
  // uUsed.
  bool bOk = ReadRecordString(entry.m_strClassName, uUsed) &&
             ReadRecordString(entry.m_strText, uUsed) && ReadU32(entry.m_uStyle) &&
             ReadI32(entry.m_nX) && ReadI32(entry.m_nY) && ReadI32(entry.m_nWidth) &&
             ReadI32(entry.m_nHeight) && ReadU32(entry.m_uId) &&
             ReadRecordString(entry.m_strFontName, uUsed) && ReadU32(entry.m_uFontSize) &&
             ReadF32(entry.m_fTextParamA) && ReadF32(entry.m_fTextParamB) &&
             ReadU32(entry.m_uAnchor) && ReadRecordString(entry.m_strExtraText, uUsed) &&
             ReadRecordString(entry.m_strInstanceClass, uUsed) &&
             ReadRecordString(entry.m_strInitParam, uUsed);
  for (std::string& strSound : entry.m_strSoundNames)
    bOk = bOk && ReadRecordString(strSound, uUsed);
  // The decoration texts follow the sounds, and only for class CDecorateWnd.
  if (bOk && entry.IsDecorate())
    bOk = ReadDecorateString(entry.m_strDecorateType) &&
          ReadDecorateString(entry.m_strDecorateImage);
  uint32_t uPartCount = 0;
  if (!bOk || !ReadU32(uPartCount)) return false;
  // Counting from 1 lets p >= 2 select the parts that carry a rectangle.
  for (uint32_t p = 1; p <= uPartCount; ++p) {
    entry.m_vecParts.emplace_back();
    if (!ReadPart(entry.m_vecParts.back(), p >= 2)) return false;
  }
  return true;
}

bool COrbLayoutReader::ReadChildren(CLayoutEntry& entry, uint32_t uDepth) {
  uint32_t uChildCount = 0;
  if (!ReadU32(uChildCount)) return false;
  for (uint32_t i = 0; i < uChildCount; ++i) {
    CLayoutEntry child;
    if (!ReadString(child.m_strChildName, LAYOUT_NAME_MAX) || !ReadWindow(child)) return false;
    // Only a middleware child carries its own child count; any other child ends after its parts.
    if (child.IsMiddleware()) {
      // Each level costs stack in the reader and in the window builder, so
      // nesting is bounded well above anything a real layout needs.
      if (uDepth >= LAYOUT_NESTING_MAX) {
        m_bTooDeep = true;
        return false;
      }
      if (!ReadChildren(child, uDepth + 1)) return false;
    }
    // A repeated name replaces the earlier child, as AddChild does.
    entry.AddChild(std::move(child));
  }
  return true;
}

ELayoutIndexResult COrbLayoutReader::ParseIndex(const void* pData, size_t uSize,
                                                std::vector<std::string>& vecNames) {
  // Cleared first so failure returns never leave stale names.
  vecNames.clear();
  COrbLayoutReader reader(pData, uSize);
  uint32_t uMagic = 0, uVersion = 0, uCount = 0;
  if (!reader.ReadU32(uMagic)) return LAYOUT_INDEX_DAMAGED;
  if (uMagic != LAYOUT_INDEX_MAGIC) return LAYOUT_INDEX_BAD_MAGIC;
  if (!reader.ReadU32(uVersion)) return LAYOUT_INDEX_DAMAGED;
  if (uVersion != LAYOUT_INDEX_VERSION) return LAYOUT_INDEX_BAD_VERSION;
  if (!reader.ReadU32(uCount)) return LAYOUT_INDEX_DAMAGED;
  // An empty index is reported apart from damage and yields no names.
  if (uCount == 0) return LAYOUT_INDEX_EMPTY;
  for (uint32_t i = 0; i < uCount; ++i) {
    std::string strName;
    if (!reader.ReadString(strName, LAYOUT_NAME_MAX)) {
      vecNames.clear();
      return LAYOUT_INDEX_DAMAGED;
    }
    vecNames.push_back(std::move(strName));
  }
  return LAYOUT_INDEX_OK;
}

ELayoutResult COrbLayoutReader::ParseLayout(const void* pData, size_t uSize,
                                            CLayoutEntry& entry) {
  // Reset so fields from the caller's entry never mix with parsed data.
  entry = CLayoutEntry();
  COrbLayoutReader reader(pData, uSize);
  // The top-level window always has a child count, whatever its class, at depth 0.
  if (reader.ReadWindow(entry) && reader.ReadChildren(entry, 0)) return LAYOUT_OK;
  // Reset again so a partly read record does not survive a failure.
  entry = CLayoutEntry();
  // m_bTooDeep is set only by the depth check; any other failure is damage.
  return reader.m_bTooDeep ? LAYOUT_TOO_DEEP : LAYOUT_DAMAGED;
}

}  // namespace OrbGui
