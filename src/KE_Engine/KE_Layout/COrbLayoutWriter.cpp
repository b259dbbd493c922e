/*
 * Turns layout indexes and layout trees into the little-endian binary form that COrbLayoutReader
 * reads. Each static entry point wraps a local string in a writer and appends fields in a fixed
 * order: 32-bit integers byte by byte, floats as their bit pattern, and strings as a length
 * followed by their bytes. The order in Window, Part and Children has to match the reader exactly,
 * because nothing in the output marks where a field starts.
 */
#include "KE_Layout/COrbLayoutWriter.h"

#include <cstring>

#include "KE_Layout/COrbLayoutReader.h"

namespace OrbGui {

void COrbLayoutWriter::U32(uint32_t uValue) {
  // The lowest byte goes first whatever the host's byte order, so 0x01020304 is written as 04 03
  // 02 01.
  for (int i = 0; i < 4; ++i) m_strOut.push_back(static_cast<char>((uValue >> (8 * i)) & 0xFF));
}

void COrbLayoutWriter::F32(float fValue) {
  uint32_t u = 0;
  // memcpy takes the float's bits without converting the value, so the reader gets back the exact
  // same float.
  std::memcpy(&u, &fValue, sizeof u);
  U32(u);
}

void COrbLayoutWriter::String(const std::string& str) {
  // The prefix is the byte count, not the character count, and no terminator follows the bytes.
  U32(static_cast<uint32_t>(str.size()));
  m_strOut += str;
}

void COrbLayoutWriter::Part(const CLayoutPart& part, bool bHasRect) {
  if (bHasRect) {
    I32(part.m_nX);
    I32(part.m_nY);
    I32(part.m_nWidth);
    I32(part.m_nHeight);
  }
  U32(static_cast<uint32_t>(part.m_vecItems.size()));
  for (const CLayoutItem& item : part.m_vecItems) {
    U32(item.m_uSetIndex);
    U32(item.m_uTextColour);
    U32(item.m_uEdgeColour);
    U32(static_cast<uint32_t>(item.m_vecPieces.size()));
    for (const CLayoutPiece& piece : item.m_vecPieces) {
      String(piece.m_strTexture);
      // Source coordinates are held as integers but stored as floats, four bytes each.
      for (int32_t nSource : piece.m_nSource) F32(static_cast<float>(nSource));
      I32(piece.m_nOffsetX);
      I32(piece.m_nOffsetY);
      U32(piece.m_uColour);
      U32(piece.m_uMode);
    }
  }
}

void COrbLayoutWriter::Window(const CLayoutEntry& entry) {
  String(entry.m_strClassName);
  String(entry.m_strText);
  U32(entry.m_uStyle);
  I32(entry.m_nX);
  I32(entry.m_nY);
  I32(entry.m_nWidth);
  I32(entry.m_nHeight);
  U32(entry.m_uId);
  String(entry.m_strFontName);
  U32(entry.m_uFontSize);
  F32(entry.m_fTextParamA);
  F32(entry.m_fTextParamB);
  U32(entry.m_uAnchor);
  String(entry.m_strExtraText);
  String(entry.m_strInstanceClass);
  String(entry.m_strInitParam);
  for (const std::string& strSound : entry.m_strSoundNames) String(strSound);
  // The two decorate strings appear only for decorate windows, so the reader must test the same
  // condition at this same point.
  if (entry.IsDecorate()) {
    String(entry.m_strDecorateType);
    String(entry.m_strDecorateImage);
  }
  U32(static_cast<uint32_t>(entry.m_vecParts.size()));
  // Part 0 has no rectangle; each later part starts with x, y, width and height.
  for (size_t i = 0; i < entry.m_vecParts.size(); ++i) Part(entry.m_vecParts[i], i >= 1);
}

void COrbLayoutWriter::Children(const CLayoutEntry& entry) {
  U32(static_cast<uint32_t>(entry.m_vecChildren.size()));
  for (const CLayoutEntry& child : entry.m_vecChildren) {
    String(child.m_strChildName);
    Window(child);
    // Only a middleware child gets its own children written. For any other child the list is left
    // out, not even a zero count.
    if (child.IsMiddleware()) Children(child);
  }
}

std::string COrbLayoutWriter::WriteIndex(const std::vector<std::string>& vecNames) {
  std::string strOut;
  COrbLayoutWriter writer(strOut);
  writer.U32(LAYOUT_INDEX_MAGIC);
  writer.U32(LAYOUT_INDEX_VERSION);
  writer.U32(static_cast<uint32_t>(vecNames.size()));
  for (const std::string& strName : vecNames) writer.String(strName);
  return strOut;
}

std::string COrbLayoutWriter::WriteLayout(const CLayoutEntry& entry) {
  std::string strOut;
  COrbLayoutWriter writer(strOut);
  writer.Window(entry);
  // The root's children are written whatever kind of window the root is, unlike nested children.
  writer.Children(entry);
  return strOut;
}

}  // namespace OrbGui
