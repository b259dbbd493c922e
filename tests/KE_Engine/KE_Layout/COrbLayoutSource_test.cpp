/*
 * Tests the text layout compiler: COrbLayoutSource::Parse reads a UTF-8 source into a layout name
 * and a CLayoutEntry, COrbLayoutWriter::WriteLayout turns that entry into the binary format, and
 * COrbLayoutPrinter prints an entry back as source. The cases pin the exact bytes of a small
 * layout and check that compiling, reading, printing and compiling again gives identical bytes.
 * Texts without a UTF-8 form must survive through hex escapes, and every refusal must name the
 * file and line.
 */
#include "KE_Layout/COrbLayoutSource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "KE_Engine/KE_Layout/LayoutBytes.h"
#include "KE_Layout/COrbLayoutPrinter.h"
#include "KE_Layout/COrbLayoutReader.h"
#include "KE_Layout/COrbLayoutWriter.h"

namespace {

using namespace OrbGui;

// A parse failure is reported as a non-fatal expectation carrying the error text, and the entry is
// still written; pName receives the layout name when given.
std::string Compile(const std::string& strText, std::string* pName = nullptr) {
  std::string strName, strError;
  CLayoutEntry entry;
  EXPECT_TRUE(COrbLayoutSource::Parse(strText, "t.layout", strName, entry, strError)) << strError;
  if (pName) *pName = strName;
  return COrbLayoutWriter::WriteLayout(entry);
}

// The source is UTF-8; the compiled texts are GBK, as the tool reads them.
const char* const SMALL_SOURCE = u8R"(# a small window
layout "Small"
class "COrbWnd"
text "检测"
style 0x04000000
rect 10 -20 300 200
id 5
font "黑体" 14
textparam 1.5 0
anchor 3
initparam "a\tb\x01"
sounds "p" "" "h"
part
  item 2 text 0xFFFFFFFF edge 0x00000000
    piece "i/bg.tga" source 0 0 300 200 offset 0 0 colour 0xFF000000 mode 1
  end
end

child "ok"
  class "COrbButton"
  rect 5 6 70 20
  part
  end
  part 1 2 3 4
    item 4 text 0x11223344 edge 0x55667788
    end
  end
end

child "frame"   # written after "ok", created before it
  class "CDecorateWnd"
  rect 0 0 300 200
  decorate "nine" "i/f_"
end
)";

TEST(LayoutSource, CompilesToTheBytesOfTheFormat) {
  std::string strName;
  const std::string strBytes = Compile(SMALL_SOURCE, &strName);
  EXPECT_EQ("Small", strName);

  LayoutBytes b;
  b.Str("COrbWnd").Str("检测").U32(0x04000000).I32(10).I32(-20).I32(300).I32(200).U32(5);
  b.Str("黑体").U32(14).F32(1.5f).F32(0).U32(3);
  // No extra text or instance class; the init parameter's escapes become a raw tab and a 0x01
  // byte, so the length is given to keep all four bytes.
  b.Str("").Str("").Str(std::string("a\tb\x01", 4)).Str("p").Str("").Str("h");
  // One part; part 1 holds one item: set 2, text colour, edge colour 0, one piece.
  b.U32(1).U32(1).U32(2).U32(0xFFFFFFFF).U32(0).U32(1);
  b.Str("i/bg.tga").F32(0).F32(0).F32(300).F32(200).I32(0).I32(0).U32(0xFF000000).U32(1);
  // Two children, frame before ok: the children come out ordered by name, not in source order.
  b.U32(2);
  // A child without an id statement gets 0xFFFFFFFF as its id.
  b.Str("frame").Str("CDecorateWnd").Str("").U32(0).I32(0).I32(0).I32(300).I32(200).U32(0xFFFFFFFF);
  b.Str("").U32(0).F32(0).F32(0).U32(0).Str("").Str("").Str("").Str("").Str("").Str("");
  // For CDecorateWnd the decoration type and image follow the sounds, then a part count of zero;
  // frame is not middleware, so it has no children section.
  b.Str("nine").Str("i/f_").U32(0);
  b.Str("ok").Str("COrbButton").Str("").U32(0).I32(5).I32(6).I32(70).I32(20).U32(0xFFFFFFFF);
  b.Str("").U32(0).F32(0).F32(0).U32(0).Str("").Str("").Str("").Str("").Str("").Str("");
  // ok has two parts: the bare part is part 1 with no items, and part 1 2 3 4 becomes part 2 with
  // that rectangle and one item without pieces.
  b.U32(2).U32(0);
  b.I32(1).I32(2).I32(3).I32(4).U32(1).U32(4).U32(0x11223344).U32(0x55667788).U32(0);
  EXPECT_EQ(b.str(), strBytes);
}

std::string ReadSource(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Round trip for the small source and the sample asset: the bytes compiled from the printed dump
// must equal the bytes first compiled.
TEST(LayoutSource, CompileDumpCompileGivesTheSameBytes) {
  for (const std::string& strText :
       {std::string(SMALL_SOURCE),
        ReadSource(std::string(KORU_SOURCE_DIR) + "/assets/layouts/ControlSample.layout")}) {
    // Guards against a missing asset, which ReadSource would return as an empty string.
    ASSERT_FALSE(strText.empty());
    std::string strName;
    const std::string strFirst = Compile(strText, &strName);
    CLayoutEntry read;
    ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(strFirst.data(), strFirst.size(), read));
    const std::string strDump = COrbLayoutPrinter::Print(strName, read);
    // Bytes are compared, not source texts, since the source carries comments and a layout of its
    // own.
    EXPECT_EQ(strFirst, Compile(strDump)) << strDump;
  }
}

TEST(LayoutPrinter, TextsWithoutAUtf8FormKeepTheirBytes) {
  // Quote turns GBK text into quoted UTF-8, escapes quote, backslash, newline and 0x7F, and keeps
  // a byte with no UTF-8 form as a \x escape that Parse reads back to the same byte.
  EXPECT_EQ(u8"\"检测\"", COrbLayoutPrinter::Quote("检测"));
  EXPECT_EQ("\"q\\\"\\\\\\n\\x7F\"", COrbLayoutPrinter::Quote("q\"\\\n\x7F"));
  // A lead byte without its trail byte.
  EXPECT_EQ("\"a\\xB0\"", COrbLayoutPrinter::Quote("a\xB0"));
  std::string strName, strError;
  CLayoutEntry e;
  ASSERT_TRUE(COrbLayoutSource::Parse("layout \"L\"\nclass \"COrbWnd\"\ntext " +
                                          COrbLayoutPrinter::Quote("a\xB0") + "\n",
                                      "t", strName, e, strError))
      << strError;
  EXPECT_EQ("a\xB0", e.m_strText);
}

struct ErrorCase {
  const char* szSource;
  const char* szError;
};

TEST(LayoutSource, RefusesWhatTheReaderWouldRejectOrLoseWithFileAndLine) {
  const std::string strLong(256, 'x');
  const std::string strTexts(4081, 'y');  // 4097 bytes with the class and 8 empty texts
  const std::vector<std::pair<std::string, std::string>> vecCases = {
      {"class \"COrbWnd\"\n", "t.layout:1: the file begins with: layout"},
      {"layout \"a/b\"\n", "t.layout:1: layout name"},
      {"layout \"L\"\ntext \"x\"\n", "t.layout:1: window has no class"},
      {"layout \"L\"\nclass \"COrbWnd\"\nchild \"" + strLong + "\"\nclass \"COrbWnd\"\nend\n",
       "t.layout:3: child name is longer than 255 bytes"},
      {"layout \"L\"\nclass \"COrbWnd\"\npart\nitem 2\npiece \"" + strLong + "\"\nend\nend\n",
       "t.layout:5: texture path is longer than 255 bytes"},
      {"layout \"L\"\nclass \"COrbWnd\"\npart\nitem 11\nend\nend\n",
       "t.layout:4: set index 11 is not an image set"},
      {"layout \"L\"\nclass \"COrbWnd\"\ndecorate \"nine\" \"i/\"\n",
       "t.layout:3: decorate is only stored for class CDecorateWnd"},
      {"layout \"L\"\nclass \"CDecorateWnd\"\ndecorate \"nine\" \"" + std::string(259, 'd') + "\"\n",
       "t.layout:3: decoration text is 259 bytes; at most 258 fit"},
      {"layout \"L\"\nclass \"COrbWnd\"\ntext \"" + strTexts + "\"\n",
       "t.layout:1: the window's texts take 4097 bytes"},
      {"layout \"L\"\nclass \"COrbWnd\"\nchild \"c\"\nclass \"COrbWnd\"\nchild \"g\"\n"
       "class \"COrbWnd\"\nend\nend\n",
       "t.layout:5: only a COrbMiddlewareWnd child may have children"},
      {"layout \"L\"\nclass \"COrbWnd\"\nchild \"c\"\nclass \"COrbWnd\"\nend\nchild \"c\"\n",
       "t.layout:6: child \"c\" is already defined at line 3"},
      {"layout \"L\"\nclass \"COrbWnd\"\nrect 1 2 3\n", "t.layout:3: rect takes 4 value(s)"},
      {"layout \"L\"\nclass \"COrbWnd\"\nstyle 0x100000000\n", "t.layout:3: style: 0x100000000 is out of range"},
      {"layout \"L\"\nclass \"COrbWnd\"\nfont \"a\" 20\n", "t.layout:3: font size 20"},
      {"layout \"L\"\nclass \"COrbWnd\"\nclass \"COrbButton\"\n", "t.layout:3: class is already given at line 2"},
      {"layout \"L\"\nclass \"COrbWnd\"\npart 1 2 3 4\nend\n", "t.layout:3: part 1 is the window itself"},
      {"layout \"L\"\nclass \"COrbWnd\"\npart\nend\npart\nend\n", "t.layout:5: part 2 takes its rectangle"},
      {"layout \"L\"\nclass \"COrbWnd\"\npart\nitem 2\npiece \"t\" source 0 0 1.5 2\n",
       "t.layout:5: source: \"1.5\" is not a number"},
      {"layout \"L\"\nclass \"COrbWnd\"\npart\nitem 2\n", "t.layout:4: a child, part or item is not closed"},
      {"layout \"L\"\nclass \"COrbWnd\"\nend\n", "t.layout:3: end without a child"},
      {"layout \"L\"\nclass \"COrbWnd\"\ntext \"abc\n", "t.layout:3: string is not closed"},
      {"layout \"L\"\nclass \"COrbWnd\"\ntext \"\\q\"\n", "t.layout:3: unknown escape \\q"},
      {"layout \"L\"\nclass \"COrbWnd\"\ntext \"\xFF\"\n", "t.layout:3: text \"\xFF\" is not valid UTF-8"},
      {"layout \"L\"\nclass \"COrbWnd\"\ncolour 1\n", "t.layout:3: unknown statement \"colour\""},
  };
  for (const auto& c : vecCases) {
    std::string strName, strError;
    CLayoutEntry e;
    EXPECT_FALSE(COrbLayoutSource::Parse(c.first, "t.layout", strName, e, strError)) << c.second;
    // find returning 0 makes each expected message a prefix, so the real error may add detail
    // after it.
    EXPECT_EQ(0u, strError.find(c.second)) << strError;
  }
}

}  // namespace
