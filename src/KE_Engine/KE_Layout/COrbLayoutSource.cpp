/*
 * Compiles the readable layout text into a CLayoutEntry, the inverse of the printer. Run splits
 * the text into lines, Tokenise turns each into words and quoted strings (string text converted
 * from UTF-8 to GBK), and Statement sends each line to the handler of the innermost open block:
 * window, part or item. m_vecWindows holds the open windows, while m_vecBlocks and m_vecBlockLines
 * track every open block and its first line; child, part and item push, end pops, and a closed
 * child is checked by CloseWindow and added to its parent. The first error, prefixed with file and
 * line, ends the parse.
 */
#include "KE_Layout/COrbLayoutSource.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "KE_Layout/COrbLayoutReader.h"
#include "platform/charset.h"

namespace OrbGui {

namespace {

struct CToken {
  // Tells a quoted string from a word, so a quoted "12" is refused where a number is needed and a
  // bare word where a string is.
  bool m_bString = false;
  std::string m_strText;  // a word as written, or a string's GBK bytes
};

// One window block being read: its template, where it began and what has
// been seen, so that errors can point at the line that caused them.
struct CWindowBlock {
  CLayoutEntry m_entry;
  int m_nLine = 0;
  // Catches a statement given twice in one window, naming the earlier line.
  std::map<std::string, int> m_mapSeen;       // statement -> line
  // Catches a child name given twice in one window.
  std::map<std::string, int> m_mapChildLine;  // child name -> line
  // Stays 0 while the window has no child, since lines are counted from 1.
  int m_nFirstChildLine = 0;
};

enum EBlock { BLOCK_WINDOW, BLOCK_PART, BLOCK_ITEM };

// Statements that may be given once per window, and the number of values
// each takes.
const std::map<std::string, size_t>& WindowStatements() {
  // Counts exclude the keyword, so rect needs five tokens on its line. child, part, end and layout
  // are not listed; WindowStatement handles them before this lookup.
  static const std::map<std::string, size_t> s_map = {
      {"class", 1},     {"text", 1},          {"style", 1},     {"rect", 4},
      {"id", 1},        {"font", 2},          {"textparam", 2}, {"anchor", 1},
      {"extratext", 1}, {"instanceclass", 1}, {"initparam", 1}, {"sounds", 3},
      {"decorate", 2},
  };
  return s_map;
}

class CSourceParser {
 public:
  CSourceParser(const std::string& strFile) : m_strFile(strFile) {}

  bool Run(const std::string& strText, std::string& strName, CLayoutEntry& entry,
           std::string& strError);

 private:
  bool Fail(const std::string& strMessage) { return FailAt(m_nLine, strMessage); }
  // Only the first failure is kept; callers further up still return false, but their own messages
  // cannot replace the more precise one.
  bool FailAt(int nLine, const std::string& strMessage) {
    if (m_strError.empty())
      m_strError = m_strFile + ":" + std::to_string(nLine) + ": " + strMessage;
    return false;
  }

  bool Tokenise(const std::string& strLine, std::vector<CToken>& vecTokens);
  bool AppendText(const std::string& strUtf8, std::string& strGbk);
  bool Statement(const std::vector<CToken>& vecTokens);
  bool WindowStatement(const std::vector<CToken>& vecTokens);
  bool SetField(CLayoutEntry& e, const std::string& strKey, const std::vector<CToken>& vecArgs);
  bool PartStatement(const std::vector<CToken>& vecTokens);
  bool ItemStatement(const std::vector<CToken>& vecTokens);
  bool Piece(const std::vector<CToken>& vecTokens);
  bool CloseWindow(CWindowBlock& block, bool bTopLevel);

  bool Word(const CToken& tok, const char* szWhat);
  bool String(const CToken& tok, const char* szWhat, std::string& strOut);
  bool Number(const CToken& tok, const char* szWhat, int64_t nMin, int64_t nMax, int64_t& nOut);
  bool U32(const CToken& tok, const char* szWhat, uint32_t& uOut);
  bool I32(const CToken& tok, const char* szWhat, int32_t& nOut);
  bool F32(const CToken& tok, const char* szWhat, float& fOut);

  std::string m_strFile;
  std::string m_strError;
  // The current line, 1-based; Run raises it before each line is read.
  int m_nLine = 0;
  std::string m_strName;
  bool m_bNamed = false;
  // front is the top-level window, never popped; back is the innermost open window, which receives
  // window statements.
  std::vector<std::unique_ptr<CWindowBlock>> m_vecWindows;
  // One entry per open block, bottom being the top-level window, so a size of 1 means nothing
  // nested is open.
  std::vector<EBlock> m_vecBlocks;
  std::vector<int> m_vecBlockLines;  // where each open block began
};

bool CSourceParser::AppendText(const std::string& strUtf8, std::string& strGbk) {
  // An empty run adds nothing and skips the conversion.
  if (strUtf8.empty()) return true;
  std::string strConverted = platform::Utf8ToGbk(strUtf8);
  // The round trip rejects text that is not valid UTF-8 or has characters without a GBK form,
  // instead of storing a changed text.
  if (platform::GbkToUtf8(strConverted) != strUtf8)
    return Fail("text \"" + strUtf8 + "\" is not valid UTF-8 or has no GBK form");
  strGbk += strConverted;
  return true;
}

// Also serves decimal parsing: Number rejects digits at or above the base.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool CSourceParser::Tokenise(const std::string& strLine, std::vector<CToken>& vecTokens) {
  size_t i = 0;
  const size_t n = strLine.size();
  while (i < n) {
    const char c = strLine[i];
    // Carriage returns count as spaces, so CRLF files read the same as LF files.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c != '"') {
      CToken tok;
      // A word ends at whitespace or a quote, so class"X" gives a word and a string.
      while (i < n && strLine[i] != ' ' && strLine[i] != '\t' && strLine[i] != '\r' &&
             strLine[i] != '"')
        tok.m_strText.push_back(strLine[i++]);
      vecTokens.push_back(std::move(tok));
    } else {
      CToken tok;
      tok.m_bString = true;
      // Text is collected raw so multibyte UTF-8 characters are converted whole, not byte by byte.
      std::string strRun;  // UTF-8 text since the last escape
      ++i;
      for (;;) {
        if (i >= n) return Fail("string is not closed");
        const char d = strLine[i++];
        if (d == '"') break;
        if (d != '\\') {
          strRun.push_back(d);
          continue;
        }
        if (i >= n) return Fail("string is not closed");
        const char e = strLine[i++];
        std::string strRaw;
        switch (e) {
          // These escapes give ASCII bytes, which convert unchanged, so they join the run.
          case '"': case '\\': strRun.push_back(e); continue;
          case 'n': strRun.push_back('\n'); continue;
          case 'r': strRun.push_back('\r'); continue;
          case 't': strRun.push_back('\t'); continue;
          // The run so far is converted first, then the byte is appended unconverted, so \x can
          // give GBK bytes with no UTF-8 form; e.g. "a\x81b" gives a, 0x81, b.
          case 'x': {
            const int hi = i < n ? HexDigit(strLine[i]) : -1;
            const int lo = i + 1 < n ? HexDigit(strLine[i + 1]) : -1;
            if (hi < 0 || lo < 0) return Fail("\\x takes two hexadecimal digits");
            i += 2;
            // A raw byte is taken as it is, outside the text conversion.
            if (!AppendText(strRun, tok.m_strText)) return false;
            strRun.clear();
            // E.g. \xC4 gives 12 * 16 + 4 = 196.
            tok.m_strText.push_back(static_cast<char>(hi * 16 + lo));
            continue;
          }
          default:
            return Fail(std::string("unknown escape \\") + e);
        }
      }
      // Converts the text after the last escape, or the whole string if it had none.
      if (!AppendText(strRun, tok.m_strText)) return false;
      vecTokens.push_back(std::move(tok));
    }
  }
  return true;
}

bool CSourceParser::Word(const CToken& tok, const char* szWhat) {
  if (tok.m_bString) return Fail(std::string(szWhat) + " must be a number, not a string");
  return true;
}

bool CSourceParser::String(const CToken& tok, const char* szWhat, std::string& strOut) {
  if (!tok.m_bString) return Fail(std::string(szWhat) + " must be a quoted string");
  strOut = tok.m_strText;
  return true;
}

// Takes an optional minus, then decimal digits or 0x and hex digits; no plus sign. The range is
// checked in 64 bits after parsing.
bool CSourceParser::Number(const CToken& tok, const char* szWhat, int64_t nMin, int64_t nMax,
                           int64_t& nOut) {
  if (!Word(tok, szWhat)) return false;
  const std::string& s = tok.m_strText;
  size_t i = 0;
  const bool bNegative = !s.empty() && s[0] == '-';
  if (bNegative) ++i;
  int nBase = 10;
  if (s.size() > i + 1 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    nBase = 16;
    i += 2;
  }
  if (i >= s.size()) return Fail(std::string(szWhat) + ": \"" + s + "\" is not a number");
  uint64_t uValue = 0;
  for (; i < s.size(); ++i) {
    const int d = HexDigit(s[i]);
    if (d < 0 || d >= nBase) return Fail(std::string(szWhat) + ": \"" + s + "\" is not a number");
    uValue = uValue * nBase + d;
    // Stops once past 2^33, above every range asked for, so the sum cannot overflow; e.g. ten
    // nines already stop the loop.
    if (uValue > (1ull << 33)) break;
  }
  const int64_t nValue = bNegative ? -static_cast<int64_t>(uValue) : static_cast<int64_t>(uValue);
  // A value stopped early is out of range whatever its remaining digits. E.g. -0x80000000 is
  // -2147483648, within INT32_MIN.
  if (uValue > (1ull << 33) || nValue < nMin || nValue > nMax)
    return Fail(std::string(szWhat) + ": " + s + " is out of range");
  nOut = nValue;
  return true;
}

// Unsigned fields also take negative numbers down to -2^31 as their 32-bit
// pattern, so that an id can be written -1.
bool CSourceParser::U32(const CToken& tok, const char* szWhat, uint32_t& uOut) {
  int64_t n = 0;
  // E.g. -1 is within range and becomes 0xFFFFFFFF.
  if (!Number(tok, szWhat, INT32_MIN, UINT32_MAX, n)) return false;
  uOut = static_cast<uint32_t>(n);
  return true;
}

bool CSourceParser::I32(const CToken& tok, const char* szWhat, int32_t& nOut) {
  int64_t n = 0;
  if (!Number(tok, szWhat, INT32_MIN, INT32_MAX, n)) return false;
  nOut = static_cast<int32_t>(n);
  return true;
}

bool CSourceParser::F32(const CToken& tok, const char* szWhat, float& fOut) {
  if (!Word(tok, szWhat)) return false;
  // strtof leaves errno alone on success, so it is cleared first; ERANGE rejects values outside
  // float's range, and *pEnd != 0 rejects trailing text such as 1.5f.
  errno = 0;
  char* pEnd = nullptr;
  const float f = std::strtof(tok.m_strText.c_str(), &pEnd);
  if (tok.m_strText.empty() || *pEnd != 0 || errno == ERANGE)
    return Fail(std::string(szWhat) + ": \"" + tok.m_strText + "\" is not a number");
  fOut = f;
  return true;
}

bool CSourceParser::SetField(CLayoutEntry& e, const std::string& strKey,
                             const std::vector<CToken>& a) {
  if (strKey == "class") return String(a[0], "class", e.m_strClassName);
  if (strKey == "text") return String(a[0], "text", e.m_strText);
  if (strKey == "style") return U32(a[0], "style", e.m_uStyle);
  if (strKey == "rect")
    return I32(a[0], "x", e.m_nX) && I32(a[1], "y", e.m_nY) && I32(a[2], "width", e.m_nWidth) &&
           I32(a[3], "height", e.m_nHeight);
  if (strKey == "id") return U32(a[0], "id", e.m_uId);
  if (strKey == "font") {
    if (!String(a[0], "font name", e.m_strFontName) || !U32(a[1], "font size", e.m_uFontSize))
      return false;
    // A font size of 0 or 12 to 19 is accepted; any other value is refused.
    if (e.m_uFontSize != 0 && (e.m_uFontSize < 12 || e.m_uFontSize > 19))
      return Fail("font size " + std::to_string(e.m_uFontSize) + " is not 0 or 12 to 19");
    return true;
  }
  if (strKey == "textparam")
    return F32(a[0], "textparam", e.m_fTextParamA) && F32(a[1], "textparam", e.m_fTextParamB);
  if (strKey == "anchor") return U32(a[0], "anchor", e.m_uAnchor);
  if (strKey == "extratext") return String(a[0], "extratext", e.m_strExtraText);
  if (strKey == "instanceclass") return String(a[0], "instanceclass", e.m_strInstanceClass);
  if (strKey == "initparam") return String(a[0], "initparam", e.m_strInitParam);
  if (strKey == "sounds")
    return String(a[0], "press sound", e.m_strSoundNames[LAYOUT_SOUND_PRESS]) &&
           String(a[1], "show sound", e.m_strSoundNames[LAYOUT_SOUND_SHOW]) &&
           String(a[2], "hide sound", e.m_strSoundNames[LAYOUT_SOUND_HIDE]);
  if (strKey == "decorate") {
    if (!String(a[0], "decoration type", e.m_strDecorateType) ||
        !String(a[1], "decoration image", e.m_strDecorateImage))
      return false;
    // Each decoration text may take at most 258 bytes, the same limit ReadDecorateString applies.
    for (const std::string* p : {&e.m_strDecorateType, &e.m_strDecorateImage})
      if (p->size() > LAYOUT_DECORATE_TEXT_MAX - 1)
        return Fail("decoration text is " + std::to_string(p->size()) + " bytes; at most " +
                    std::to_string(LAYOUT_DECORATE_TEXT_MAX - 1) + " fit");
    return true;
  }
  return Fail("unknown statement \"" + strKey + "\"");
}

bool CSourceParser::WindowStatement(const std::vector<CToken>& t) {
  const std::string& strKey = t[0].m_strText;
  // The innermost open window, which this statement belongs to.
  CWindowBlock& block = *m_vecWindows.back();
  if (strKey == "child") {
    if (t.size() != 2) return Fail("child takes one name");
    auto pChild = std::make_unique<CWindowBlock>();
    if (!String(t[1], "child name", pChild->m_entry.m_strChildName)) return false;
    // Measured in GBK bytes, as the binary stores them.
    if (pChild->m_entry.m_strChildName.size() > LAYOUT_NAME_MAX)
      return Fail("child name is longer than 255 bytes");
    // A repeated name is refused here, where AddChild alone would silently replace the first
    // child.
    auto itSeen = block.m_mapChildLine.find(pChild->m_entry.m_strChildName);
    if (itSeen != block.m_mapChildLine.end())
      return Fail("child \"" + platform::GbkToUtf8(pChild->m_entry.m_strChildName) + "\" is already defined at line " +
                  std::to_string(itSeen->second));
    // The child becomes the innermost window and its block opens; statements go to it until its
    // end.
    block.m_mapChildLine[pChild->m_entry.m_strChildName] = m_nLine;
    if (block.m_nFirstChildLine == 0) block.m_nFirstChildLine = m_nLine;
    pChild->m_nLine = m_nLine;
    m_vecWindows.push_back(std::move(pChild));
    m_vecBlocks.push_back(BLOCK_WINDOW);
    m_vecBlockLines.push_back(m_nLine);
    return true;
  }
  if (strKey == "part") {
    // Parts are numbered in order of appearance: part 1 takes no values, later ones x y width
    // height, e.g. part 0 0 100 20.
    const size_t uNumber = block.m_entry.m_vecParts.size() + 1;
    const size_t uWant = uNumber == 1 ? 1 : 5;
    if (t.size() != uWant)
      return Fail(uNumber == 1 ? "part 1 is the window itself and takes no rectangle"
                               : "part " + std::to_string(uNumber) +
                                     " takes its rectangle: part x y width height");
    CLayoutPart part;
    if (uNumber >= 2 && !(I32(t[1], "x", part.m_nX) && I32(t[2], "y", part.m_nY) &&
                          I32(t[3], "width", part.m_nWidth) && I32(t[4], "height", part.m_nHeight)))
      return false;
    block.m_entry.m_vecParts.push_back(std::move(part));
    m_vecBlocks.push_back(BLOCK_PART);
    m_vecBlockLines.push_back(m_nLine);
    return true;
  }
  if (strKey == "end") {
    if (t.size() != 1) return Fail("end takes nothing");
    // Only the top-level window is open, and it has no end statement, so there is nothing to
    // close.
    if (m_vecWindows.size() == 1) return Fail("end without a child, part or item to close");
    // The child is taken off the stacks before CloseWindow, and its template is then moved into
    // the new innermost window, its parent.
    std::unique_ptr<CWindowBlock> pChild = std::move(m_vecWindows.back());
    m_vecWindows.pop_back();
    m_vecBlocks.pop_back();
    m_vecBlockLines.pop_back();
    if (!CloseWindow(*pChild, false)) return false;
    m_vecWindows.back()->m_entry.AddChild(std::move(pChild->m_entry));
    return true;
  }
  // layout is handled in Statement before any window statement; here it can only be a repeat.
  if (strKey == "layout") return Fail("layout is given once, as the first statement");
  auto itKnown = WindowStatements().find(strKey);
  if (itKnown == WindowStatements().end()) return Fail("unknown statement \"" + strKey + "\"");
  // The value count is checked before SetField, which indexes its values without checking.
  if (t.size() != itKnown->second + 1)
    return Fail(strKey + " takes " + std::to_string(itKnown->second) + " value(s)");
  auto itSeen = block.m_mapSeen.find(strKey);
  if (itSeen != block.m_mapSeen.end())
    return Fail(strKey + " is already given at line " + std::to_string(itSeen->second));
  block.m_mapSeen[strKey] = m_nLine;
  return SetField(block.m_entry, strKey, std::vector<CToken>(t.begin() + 1, t.end()));
}

bool CSourceParser::PartStatement(const std::vector<CToken>& t) {
  // The last part of the innermost window is the one whose block is open.
  CLayoutPart& part = m_vecWindows.back()->m_entry.m_vecParts.back();
  if (t[0].m_strText == "end") {
    if (t.size() != 1) return Fail("end takes nothing");
    m_vecBlocks.pop_back();
    m_vecBlockLines.pop_back();
    return true;
  }
  if (t[0].m_strText != "item") return Fail("a part holds items: item <set> [text <argb>] [edge <argb>]");
  CLayoutItem item;
  // Without a text setting the colour is 0xFFFFFFFF; edge stays 0.
  item.m_uTextColour = 0xFFFFFFFF;
  if (t.size() < 2) return Fail("item takes its set index");
  if (!U32(t[1], "set index", item.m_uSetIndex)) return false;
  if (!COrbLayoutSource::IsKnownSetIndex(item.m_uSetIndex))
    return Fail("set index " + std::to_string(item.m_uSetIndex) +
                " is not an image set of any window class (0 to 10, 15)");
  // Settings follow the set index in key and value pairs, in any order, and a repeated key
  // overwrites; e.g. item 2 text 0xFF00FF00 edge 0xFF000000.
  for (size_t i = 2; i < t.size(); i += 2) {
    if (i + 1 >= t.size()) return Fail(t[i].m_strText + " takes a value");
    if (t[i].m_strText == "text") {
      if (!U32(t[i + 1], "text colour", item.m_uTextColour)) return false;
    } else if (t[i].m_strText == "edge") {
      if (!U32(t[i + 1], "edge colour", item.m_uEdgeColour)) return false;
    } else {
      return Fail("unknown item setting \"" + t[i].m_strText + "\"");
    }
  }
  part.m_vecItems.push_back(std::move(item));
  m_vecBlocks.push_back(BLOCK_ITEM);
  m_vecBlockLines.push_back(m_nLine);
  return true;
}

bool CSourceParser::Piece(const std::vector<CToken>& t) {
  CLayoutPiece piece;
  // Used when the piece line gives no colour.
  piece.m_uColour = 0xFF000000;
  if (t.size() < 2) return Fail("piece takes its texture path");
  if (!String(t[1], "texture", piece.m_strTexture)) return false;
  if (piece.m_strTexture.size() > LAYOUT_NAME_MAX) return Fail("texture path is longer than 255 bytes");
  size_t i = 2;
  while (i < t.size()) {
    const std::string& strKey = t[i].m_strText;
    // Unknown keys are treated as taking one value; they are refused below.
    const size_t uCount = strKey == "source" ? 4 : strKey == "offset" ? 2 : 1;
    // The last value must be a valid index; e.g. offset 3 at index 2 of four tokens needs index 4
    // and fails.
    if (i + uCount >= t.size())
      return Fail(strKey + " takes " + std::to_string(uCount) + " value(s)");
    if (strKey == "source") {
      for (int k = 0; k < 4; ++k) {
        // Sources are used as whole texels, and floats hold whole numbers
        // exactly only up to 2^24.
        int64_t n = 0;
        // Values within plus or minus 2^24 are exact as floats, so the reader's truncation gives
        // back the same integer.
        if (!Number(t[i + 1 + k], "source", -(1 << 24), 1 << 24, n)) return false;
        piece.m_nSource[k] = static_cast<int32_t>(n);
      }
    } else if (strKey == "offset") {
      if (!I32(t[i + 1], "offset x", piece.m_nOffsetX) || !I32(t[i + 2], "offset y", piece.m_nOffsetY))
        return false;
    } else if (strKey == "colour") {
      if (!U32(t[i + 1], "colour", piece.m_uColour)) return false;
    } else if (strKey == "mode") {
      if (!U32(t[i + 1], "mode", piece.m_uMode)) return false;
    } else {
      return Fail("unknown piece setting \"" + strKey + "\"");
    }
    // Skips the key and its values.
    i += 1 + uCount;
  }
  // An open item block means its window, part and item exist, so each back() is valid.
  m_vecWindows.back()->m_entry.m_vecParts.back().m_vecItems.back().m_vecPieces.push_back(
      std::move(piece));
  return true;
}

bool CSourceParser::ItemStatement(const std::vector<CToken>& t) {
  if (t[0].m_strText == "end") {
    if (t.size() != 1) return Fail("end takes nothing");
    m_vecBlocks.pop_back();
    m_vecBlockLines.pop_back();
    return true;
  }
  if (t[0].m_strText != "piece") return Fail("an item holds pieces: piece \"<texture>\" ...");
  return Piece(t);
}

// Runs once a window's statements are all in: for each child at its end, and for the top-level
// window after the last line.
bool CSourceParser::CloseWindow(CWindowBlock& block, bool bTopLevel) {
  CLayoutEntry& e = block.m_entry;
  // Reported at the line where the window began, since no single line is at fault.
  if (e.m_strClassName.empty()) return FailAt(block.m_nLine, "window has no class");
  auto itDecorate = block.m_mapSeen.find("decorate");
  if (itDecorate != block.m_mapSeen.end() && !e.IsDecorate())
    return FailAt(itDecorate->second, "decorate is only stored for class CDecorateWnd");
  // The reader reads a child count for the top level always, but for nested children only when
  // they are middleware; other children with children are refused here.
  if (!bTopLevel && block.m_nFirstChildLine != 0 && !e.IsMiddleware())
    return FailAt(block.m_nFirstChildLine,
                  "only a COrbMiddlewareWnd child may have children of its own");
  // Mirrors the reader's shared 4096-byte budget: nine strings, each counted with a terminator;
  // e.g. class CButton (8) and eight empty texts (8) make 16.
  size_t uTotal = 0;
  for (const std::string* p :
       {&e.m_strClassName, &e.m_strText, &e.m_strFontName, &e.m_strExtraText,
        &e.m_strInstanceClass, &e.m_strInitParam, &e.m_strSoundNames[0], &e.m_strSoundNames[1],
        &e.m_strSoundNames[2]})
    uTotal += p->size() + 1;
  if (uTotal > LAYOUT_RECORD_TEXT_MAX)
    return FailAt(block.m_nLine, "the window's texts take " + std::to_string(uTotal) +
                                     " bytes with their terminators; at most 4096 fit");
  return true;
}

bool CSourceParser::Statement(const std::vector<CToken>& t) {
  // A line must begin with a keyword, never a string.
  if (t[0].m_bString) return Fail("a statement begins with a keyword");
  // Until the layout line is seen, no other statement is accepted.
  if (!m_bNamed) {
    if (t[0].m_strText != "layout" || t.size() != 2)
      return Fail("the file begins with: layout \"<name>\"");
    if (!String(t[1], "layout name", m_strName)) return false;
    if (!COrbLayoutSource::IsValidLayoutName(m_strName))
      return Fail("layout name must be 1 to 255 bytes without / or \\");
    m_bNamed = true;
    return true;
  }
  // The innermost open block decides which statements are allowed.
  switch (m_vecBlocks.back()) {
    case BLOCK_WINDOW: return WindowStatement(t);
    case BLOCK_PART: return PartStatement(t);
    case BLOCK_ITEM: return ItemStatement(t);
  }
  return false;
}

bool CSourceParser::Run(const std::string& strText, std::string& strName, CLayoutEntry& entry,
                        std::string& strError) {
  m_vecWindows.push_back(std::make_unique<CWindowBlock>());
  m_vecWindows.back()->m_nLine = 1;
  m_vecBlocks.push_back(BLOCK_WINDOW);
  m_vecBlockLines.push_back(1);
  size_t uStart = 0;
  bool bOk = true;
  // <= also processes the last line when the text has no final newline, or is empty; e.g. "a\nb"
  // gives lines a and b, and "a\n" gives a and an empty line, which yields no tokens.
  while (bOk && uStart <= strText.size()) {
    size_t uEnd = strText.find('\n', uStart);
    if (uEnd == std::string::npos) uEnd = strText.size();
    ++m_nLine;
    std::vector<CToken> vecTokens;
    bOk = Tokenise(strText.substr(uStart, uEnd - uStart), vecTokens) &&
          (vecTokens.empty() || Statement(vecTokens));
    uStart = uEnd + 1;
  }
  if (bOk && !m_bNamed) bOk = FailAt(1, "the file begins with: layout \"<name>\"");
  if (bOk && m_vecBlocks.size() > 1) {
    // Points at the first line of the innermost block still open.
    bOk = FailAt(m_vecBlockLines.back(), "a child, part or item is not closed with end");
  }
  // The top-level window may have children whatever its class.
  if (bOk) bOk = CloseWindow(*m_vecWindows.front(), true);
  // On failure, strName and entry are left untouched.
  if (!bOk) {
    strError = m_strError;
    return false;
  }
  strName = m_strName;
  entry = std::move(m_vecWindows.front()->m_entry);
  return true;
}

}  // namespace

bool COrbLayoutSource::Parse(const std::string& strText, const std::string& strFile,
                             std::string& strLayoutName, CLayoutEntry& entry,
                             std::string& strError) {
  CSourceParser parser(strFile);
  return parser.Run(strText, strLayoutName, entry, strError);
}

bool COrbLayoutSource::IsValidLayoutName(const std::string& strName) {
  // Length is in GBK bytes, so 255 bytes may be fewer characters.
  return !strName.empty() && strName.size() <= LAYOUT_NAME_MAX &&
         strName.find_first_of("/\\") == std::string::npos && strName != "." && strName != "..";
}

bool COrbLayoutSource::IsKnownSetIndex(uint32_t uSetIndex) {
  // 0 to 10 and 15 are accepted; 11 to 14 and anything above 15 are refused.
  return uSetIndex <= LAYOUT_SET_BAR || uSetIndex == LAYOUT_SET_OVERLAY;
}

}  // namespace OrbGui
