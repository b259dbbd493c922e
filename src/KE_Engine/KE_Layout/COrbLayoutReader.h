// Reads the two layout formats from bytes in memory: the index (".auf"), which
// names the layouts of a GUI root, and a layout file (".auc"), one window
// record with its parts and children. Numbers are little-endian; strings are a
// u32 byte count and that many bytes (GBK, no terminator).
//
// Reading past the end of the data, or a string longer than its limit, is a
// format error: the engine assertion "m_uCurPos + uLen <= m_uMaxSize" is
// raised and the whole file is rejected. Counts are never trusted for
// allocation: every record consumes bytes, so a count larger than the data
// runs into the end instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KE_Layout/CLayoutEntry.h"

namespace OrbGui {

enum ELayoutFormat : uint32_t {
  LAYOUT_INDEX_MAGIC = 0x00465541,  // "AUF" and a zero byte
  LAYOUT_INDEX_VERSION = 10004,
  LAYOUT_NAME_MAX = 255,            // index names, child names, texture paths
  LAYOUT_RECORD_TEXT_MAX = 4096,    // fields 1 to 19 together, each with a zero added
  LAYOUT_DECORATE_TEXT_MAX = 259,   // fields 20 and 21, each with a zero added
  LAYOUT_NESTING_MAX = 64,          // middleware levels below the top-level window
};

// Why the index was not taken.
enum ELayoutIndexResult {
  LAYOUT_INDEX_OK = 0,
  LAYOUT_INDEX_BAD_MAGIC,
  LAYOUT_INDEX_BAD_VERSION,
  LAYOUT_INDEX_EMPTY,
  LAYOUT_INDEX_DAMAGED,  // past the end or an overlong name
};

// Why a layout file was not taken.
enum ELayoutResult {
  LAYOUT_OK = 0,
  LAYOUT_DAMAGED,      // past the end or an overlong string
  LAYOUT_TOO_DEEP,     // middleware nested beyond LAYOUT_NESTING_MAX
};

class COrbLayoutReader {
 public:
  // Reads an index; on success vecNames holds the layout names in file order.
  static ELayoutIndexResult ParseIndex(const void* pData, size_t uSize,
                                       std::vector<std::string>& vecNames);
  // Reads a layout file into entry (replacing its contents). On failure the
  // entry is left empty.
  static ELayoutResult ParseLayout(const void* pData, size_t uSize, CLayoutEntry& entry);

 private:
  COrbLayoutReader(const void* pData, size_t uSize);

  bool Take(uint32_t uLen, const uint8_t*& pBytes);
  bool ReadU32(uint32_t& uValue);
  bool ReadI32(int32_t& nValue);
  bool ReadF32(float& fValue);
  bool ReadString(std::string& str, uint32_t uMaxLen);
  bool ReadRecordString(std::string& str, uint32_t& uRecordUsed);
  bool ReadDecorateString(std::string& str);

  bool ReadWindow(CLayoutEntry& entry);
  bool ReadPart(CLayoutPart& part, bool bHasRect);
  bool ReadItem(CLayoutItem& item);
  bool ReadPiece(CLayoutPiece& piece);
  bool ReadChildren(CLayoutEntry& entry, uint32_t uDepth);

  const uint8_t* m_pData;
  uint32_t m_uCurPos = 0;
  uint32_t m_uMaxSize;
  bool m_bTooDeep = false;
};

}  // namespace OrbGui
