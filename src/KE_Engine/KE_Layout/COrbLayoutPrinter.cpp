/*
 * Turns a CLayoutEntry tree back into the text form. Print binds a printer to a local string,
 * writes the layout line, then Window walks the record fields, calls Part for each part and
 * recurses into each child, one level deeper. Line adds two spaces of indent per level. Fields at
 * their default values are skipped, while class and rect are always written, so the text stays
 * short yet reads back to the same record.
 */
#include "KE_Layout/COrbLayoutPrinter.h"

#include <cmath>
#include <cstdio>

#include "platform/charset.h"

namespace OrbGui {

namespace {

std::string Hex(uint32_t u) {
  char sz[16];
  // Always eight upper-case digits, e.g. 0xFF000000; the parser reads the 0x prefix as base 16.
  std::snprintf(sz, sizeof sz, "0x%08X", u);
  return sz;
}

// An int64_t parameter holds every uint32_t and int32_t field without a sign change, e.g.
// 4294967295 stays positive.
std::string Dec(int64_t n) { return std::to_string(n); }

// Nine significant digits give every float back exactly.
std::string Float(float f) {
  char sz[32];
  std::snprintf(sz, sizeof sz, "%.9g", static_cast<double>(f));
  return sz;
}

// With bRawHighBytes false, bytes 0x80 and up pass through as UTF-8; with it true each becomes
// \xNN, so GBK bytes survive unchanged. Control bytes are always escaped so a statement never
// spans lines.
void EscapeInto(std::string& strOut, const std::string& strUtf8, bool bRawHighBytes) {
  for (unsigned char c : strUtf8) {
    switch (c) {
      case '"': strOut += "\\\""; break;
      case '\\': strOut += "\\\\"; break;
      case '\n': strOut += "\\n"; break;
      case '\r': strOut += "\\r"; break;
      case '\t': strOut += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F || (bRawHighBytes && c >= 0x80)) {
          char sz[8];
          std::snprintf(sz, sizeof sz, "\\x%02X", c);
          strOut += sz;
        } else {
          strOut.push_back(static_cast<char>(c));
        }
    }
  }
}

}  // namespace

std::string COrbLayoutPrinter::Quote(const std::string& strGbk) {
  std::string strOut = "\"";
  // Texts that convert to UTF-8 and back unchanged are shown readable; any
  // other bytes are kept exactly as escapes.
  const std::string strUtf8 = platform::GbkToUtf8(strGbk);
  // The round trip decides the form: if converting back does not give the same GBK bytes, showing
  // the UTF-8 would change the text when compiled again.
  if (platform::Utf8ToGbk(strUtf8) == strGbk)
    EscapeInto(strOut, strUtf8, false);
  else
    EscapeInto(strOut, strGbk, true);
  return strOut + "\"";
}

void COrbLayoutPrinter::Line(int nDepth, const std::string& strText) {
  // Empty lines get no indent, so the separators before children carry no trailing spaces.
  if (!strText.empty()) m_strOut.append(static_cast<size_t>(nDepth) * 2, ' ');
  m_strOut += strText;
  m_strOut += '\n';
}

void COrbLayoutPrinter::Part(const CLayoutPart& part, size_t uNumber, int nDepth) {
  // Part 1 has no rectangle in the file, so only later parts print theirs.
  if (uNumber == 1)
    Line(nDepth, "part");
  else
    Line(nDepth, "part " + Dec(part.m_nX) + " " + Dec(part.m_nY) + " " + Dec(part.m_nWidth) +
                     " " + Dec(part.m_nHeight));
  // Each item and each part is closed with its own end line, matching the block nesting the parser
  // tracks.
  for (const CLayoutItem& item : part.m_vecItems) {
    Line(nDepth + 1, "item " + Dec(item.m_uSetIndex) + " text " + Hex(item.m_uTextColour) +
                         " edge " + Hex(item.m_uEdgeColour));
    for (const CLayoutPiece& piece : item.m_vecPieces) {
      const int32_t* s = piece.m_nSource;
      Line(nDepth + 2, "piece " + Quote(piece.m_strTexture) + " source " + Dec(s[0]) + " " +
                           Dec(s[1]) + " " + Dec(s[2]) + " " + Dec(s[3]) + " offset " +
                           Dec(piece.m_nOffsetX) + " " + Dec(piece.m_nOffsetY) + " colour " +
                           Hex(piece.m_uColour) + " mode " + Dec(piece.m_uMode));
    }
    Line(nDepth + 1, "end");
  }
  Line(nDepth, "end");
}

void COrbLayoutPrinter::Window(const CLayoutEntry& e, int nDepth) {
  Line(nDepth, "class " + Quote(e.m_strClassName));
  if (!e.m_strText.empty()) Line(nDepth, "text " + Quote(e.m_strText));
  if (e.m_uStyle != 0) Line(nDepth, "style " + Hex(e.m_uStyle));
  Line(nDepth, "rect " + Dec(e.m_nX) + " " + Dec(e.m_nY) + " " + Dec(e.m_nWidth) + " " +
                   Dec(e.m_nHeight));
  // 0xFFFFFFFF is the default and skipped; other ids are printed signed, e.g. 0xFFFFFFFE as -2,
  // which the parser's U32 takes back as the same bit pattern.
  if (e.m_uId != 0xFFFFFFFF) Line(nDepth, "id " + Dec(static_cast<int32_t>(e.m_uId)));
  if (!e.m_strFontName.empty() || e.m_uFontSize != 0)
    Line(nDepth, "font " + Quote(e.m_strFontName) + " " + Dec(e.m_uFontSize));
  // signbit catches -0.0, which equals 0.0 but has other bytes; printing it keeps the stored bits.
  if (e.m_fTextParamA != 0.0f || e.m_fTextParamB != 0.0f || std::signbit(e.m_fTextParamA) ||
      std::signbit(e.m_fTextParamB))
    Line(nDepth, "textparam " + Float(e.m_fTextParamA) + " " + Float(e.m_fTextParamB));
  if (e.m_uAnchor != 0) Line(nDepth, "anchor " + Dec(e.m_uAnchor));
  if (!e.m_strExtraText.empty()) Line(nDepth, "extratext " + Quote(e.m_strExtraText));
  if (!e.m_strInstanceClass.empty()) Line(nDepth, "instanceclass " + Quote(e.m_strInstanceClass));
  if (!e.m_strInitParam.empty()) Line(nDepth, "initparam " + Quote(e.m_strInitParam));
  if (!e.m_strSoundNames[0].empty() || !e.m_strSoundNames[1].empty() ||
      !e.m_strSoundNames[2].empty())
    Line(nDepth, "sounds " + Quote(e.m_strSoundNames[LAYOUT_SOUND_PRESS]) + " " +
                     Quote(e.m_strSoundNames[LAYOUT_SOUND_SHOW]) + " " +
                     Quote(e.m_strSoundNames[LAYOUT_SOUND_HIDE]));
  // The reader stores the decoration texts only for CDecorateWnd, so they are printed only then.
  if (e.IsDecorate())
    Line(nDepth, "decorate " + Quote(e.m_strDecorateType) + " " + Quote(e.m_strDecorateImage));
  // Parts are numbered from 1 in vector order, so the first gets no rectangle.
  for (size_t i = 0; i < e.m_vecParts.size(); ++i) Part(e.m_vecParts[i], i + 1, nDepth);
  // Children come out in their sorted order; each block is preceded by a blank line and wrapped in
  // child and end, its body one level deeper.
  for (const CLayoutEntry& child : e.m_vecChildren) {
    Line(nDepth, "");
    Line(nDepth, "child " + Quote(child.m_strChildName));
    Window(child, nDepth + 1);
    Line(nDepth, "end");
  }
}

std::string COrbLayoutPrinter::Print(const std::string& strLayoutName, const CLayoutEntry& entry) {
  std::string strOut;
  // The printer refers to strOut, which lives in this function and outlives the printer.
  COrbLayoutPrinter printer(strOut);
  printer.Line(0, "layout " + Quote(strLayoutName));
  printer.Window(entry, 0);
  return strOut;
}

}  // namespace OrbGui
