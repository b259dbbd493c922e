/*
 * Tests the binary layout reader: ParseLayout turns a window record (fixed fields, parts holding
 * items and image pieces, then child windows) into a CLayoutEntry tree, and ParseIndex reads the
 * list of layout names. The input is built with LayoutBytes, and each field is checked against its
 * member. Further cases check that children come out sorted by unsigned byte name and that only
 * middleware children carry children of their own. Truncated, oversized or too deeply nested input
 * must fail with LAYOUT_DAMAGED or LAYOUT_TOO_DEEP, print the reader's assertion text on standard
 * error and leave the output emptied.
 */
#include "KE_Layout/COrbLayoutReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KE_Engine/KE_Layout/LayoutBytes.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using namespace OrbGui;

// Start of the text the reader's bounds assertion prints when a read would pass the end of the
// buffer; tests look for it on standard error to tell a format failure from other refusals.
const char* const FORMAT_ERROR =
    "KEKernal_Assert(m_uCurPos + uLen <= m_uMaxSize);\n"
    "File: src/KE_Engine/KE_Layout/COrbLayoutReader";

// A window record with every field set to a value of its own, one sub-part
// and two image sets, followed by two children (beta before alpha in the
// file) and a middleware child with a grandchild.
LayoutBytes FullLayout() {
  LayoutBytes b;
  // Window header in read order: class, text, style, x, y, width, height, id.
  b.Str("COrbScrollBar").Str("标题").U32(0x05000000).I32(-3).I32(4).I32(120).I32(16).U32(42);
  // Font name and size, the two text parameters, then the anchor.
  b.Str("黑体").U32(14).F32(1.5f).F32(-2.25f).U32(10);
  // Extra text, instance class, init parameter, then the press, show and hide sound names.
  b.Str("extra").Str("CNetChkBar").Str("init=1").Str("press.wav").Str("show.wav").Str("hide.wav");
  b.U32(2);                  // parts
  b.U32(1);                  // part 1: one item
  // Item of part 1: set index 2, text colour, edge colour and a count of one piece; part 1 has no
  // rectangle of its own, unlike part 2 below.
  b.U32(2).U32(0xFFEEDDCC).U32(0x11223344).U32(1);
  // Texture, then four source floats chosen so that truncation shows: 1.9, -1.5, 64.0 and 16.99.
  b.Str("interface/bar.tga").F32(1.9f).F32(-1.5f).F32(64.0f).F32(16.99f);
  // Piece offset x and y, colour and mode.
  b.I32(5).I32(-6).U32(0xFF000000).U32(3);
  b.I32(100).I32(200).I32(16).I32(16);  // part 2 rectangle
  b.U32(1).U32(5).U32(0).U32(0).U32(0);  // one item without pieces
  b.U32(3);                               // children
  b.Str("beta").PlainWindow("COrbButton", 1, 1, 10, 10);
  b.Str("alpha").PlainWindow("CDecorateWnd", 2, 2, 20, 20);
  b.Str("mid").PlainWindow("COrbMiddlewareWnd", 0, 0, 50, 50);
  // Only the middleware child is followed by a children section, here holding the grandchild
  // inner.
  b.U32(1).Str("inner").PlainWindow("COrbProgress", 3, 3, 30, 3);
  return b;
}

TEST(LayoutReader, ReadsEveryFieldInOrder) {
  const LayoutBytes b = FullLayout();
  CLayoutEntry e;
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(b.data(), b.size(), e));
  EXPECT_EQ("COrbScrollBar", e.m_strClassName);
  EXPECT_EQ("标题", e.m_strText);
  EXPECT_EQ(0x05000000u, e.m_uStyle);
  EXPECT_EQ(-3, e.m_nX);
  EXPECT_EQ(4, e.m_nY);
  EXPECT_EQ(120, e.m_nWidth);
  EXPECT_EQ(16, e.m_nHeight);
  EXPECT_EQ(42u, e.m_uId);
  EXPECT_EQ("黑体", e.m_strFontName);
  EXPECT_EQ(14u, e.m_uFontSize);
  EXPECT_EQ(1.5f, e.m_fTextParamA);
  EXPECT_EQ(-2.25f, e.m_fTextParamB);
  EXPECT_EQ(10u, e.m_uAnchor);
  EXPECT_EQ("extra", e.m_strExtraText);
  EXPECT_EQ("CNetChkBar", e.m_strInstanceClass);
  EXPECT_EQ("init=1", e.m_strInitParam);
  EXPECT_EQ("press.wav", e.m_strSoundNames[LAYOUT_SOUND_PRESS]);
  EXPECT_EQ("show.wav", e.m_strSoundNames[LAYOUT_SOUND_SHOW]);
  EXPECT_EQ("hide.wav", e.m_strSoundNames[LAYOUT_SOUND_HIDE]);

  ASSERT_EQ(2u, e.m_vecParts.size());
  ASSERT_EQ(1u, e.m_vecParts[0].m_vecItems.size());
  const CLayoutItem& item = e.m_vecParts[0].m_vecItems[0];
  EXPECT_EQ(2u, item.m_uSetIndex);
  EXPECT_EQ(0xFFEEDDCCu, item.m_uTextColour);
  EXPECT_EQ(0x11223344u, item.m_uEdgeColour);
  ASSERT_EQ(1u, item.m_vecPieces.size());
  const CLayoutPiece& piece = item.m_vecPieces[0];
  EXPECT_EQ("interface/bar.tga", piece.m_strTexture);
  // Sources are truncated toward zero.
  EXPECT_EQ(1, piece.m_nSource[0]);
  // -1.5 gives -1 rather than -2 and 16.99 gives 16, so the conversion is truncation, not rounding
  // or flooring.
  EXPECT_EQ(-1, piece.m_nSource[1]);
  EXPECT_EQ(64, piece.m_nSource[2]);
  EXPECT_EQ(16, piece.m_nSource[3]);
  EXPECT_EQ(5, piece.m_nOffsetX);
  EXPECT_EQ(-6, piece.m_nOffsetY);
  EXPECT_EQ(0xFF000000u, piece.m_uColour);
  EXPECT_EQ(3u, piece.m_uMode);
  const CLayoutPart& part2 = e.m_vecParts[1];
  EXPECT_EQ(100, part2.m_nX);
  EXPECT_EQ(200, part2.m_nY);
  EXPECT_EQ(16, part2.m_nWidth);
  EXPECT_EQ(16, part2.m_nHeight);
  ASSERT_EQ(1u, part2.m_vecItems.size());
  EXPECT_EQ(5u, part2.m_vecItems[0].m_uSetIndex);

  // Children in byte-wise name order, whatever the file order.
  ASSERT_EQ(3u, e.m_vecChildren.size());
  EXPECT_EQ("alpha", e.m_vecChildren[0].m_strChildName);
  EXPECT_EQ("beta", e.m_vecChildren[1].m_strChildName);
  EXPECT_EQ("mid", e.m_vecChildren[2].m_strChildName);
  EXPECT_TRUE(e.m_vecChildren[0].IsDecorate());
  const CLayoutEntry* pMid = e.FindChild("mid");
  ASSERT_NE(nullptr, pMid);
  ASSERT_EQ(1u, pMid->m_vecChildren.size());
  EXPECT_EQ("inner", pMid->m_vecChildren[0].m_strChildName);
  EXPECT_EQ("COrbProgress", pMid->m_vecChildren[0].m_strClassName);
  // FindChild looks only at direct children: inner sits under mid, so the root does not find it.
  EXPECT_EQ(nullptr, e.FindChild("inner"));
}

TEST(LayoutReader, NamesAreOrderedByUnsignedBytes) {
  LayoutBytes b;
  b.PlainWindow("COrbWnd", 0, 0, 1, 1).U32(3);
  b.Str("\xB0\xA1").PlainWindow("COrbWnd", 0, 0, 1, 1);  // a GBK character
  b.Str("Z").PlainWindow("COrbWnd", 0, 0, 1, 1);
  b.Str("a").PlainWindow("COrbWnd", 0, 0, 1, 1);
  CLayoutEntry e;
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(b.data(), b.size(), e));
  ASSERT_EQ(3u, e.m_vecChildren.size());
  // Compared as unsigned bytes, Z (0x5A) < a (0x61) < 0xB0; a signed char comparison would put the
  // GBK name first, since 0xB0 is negative there.
  EXPECT_EQ("Z", e.m_vecChildren[0].m_strChildName);
  EXPECT_EQ("a", e.m_vecChildren[1].m_strChildName);
  EXPECT_EQ("\xB0\xA1", e.m_vecChildren[2].m_strChildName);
}

TEST(LayoutReader, DecorationTextsAndGrandchildrenOnlyWhereTheClassSaysSo) {
  // A plain child followed by bytes that would be a children section: they
  // are not read as grandchildren but as the next child.
  LayoutBytes b;
  // The root COrbWnd is given a children section of two, though its children of the same class get
  // none.
  b.PlainWindow("COrbWnd", 0, 0, 1, 1).U32(2);
  b.Str("one").PlainWindow("COrbWnd", 0, 0, 1, 1);
  b.Str("two").PlainWindow("COrbButton", 0, 0, 1, 1);
  CLayoutEntry e;
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(b.data(), b.size(), e));
  EXPECT_EQ(2u, e.m_vecChildren.size());
  EXPECT_TRUE(e.m_vecChildren[0].m_vecChildren.empty());
}

// Every prefix shorter than the full record, from zero bytes up, must fail as damaged with the
// bounds message, so no field is read past the buffer end.
TEST(LayoutReader, EveryCutOfAValidFileIsRejectedWithTheFormatError) {
  const LayoutBytes b = FullLayout();
  for (size_t uCut = 0; uCut < b.size(); ++uCut) {
    CLayoutEntry e;
    // Pre-filled so the test can see that a failed parse leaves the entry cleared rather than
    // stale or half-filled.
    e.m_strClassName = "stale";
    CaptureStderr();
    EXPECT_EQ(LAYOUT_DAMAGED, COrbLayoutReader::ParseLayout(b.data(), uCut, e)) << uCut;
    EXPECT_NE(std::string::npos, GetCapturedStderr().find(FORMAT_ERROR)) << uCut;
    EXPECT_TRUE(e.m_strClassName.empty() && e.m_vecChildren.empty()) << "nothing kept at " << uCut;
  }
}

// A named byte sequence the reader must refuse as damaged.
struct BadLayoutCase {
  const char* szWhat;
  LayoutBytes bytes;
};

std::string Repeat(size_t n) { return std::string(n, 'x'); }

std::vector<BadLayoutCase> BadLayouts() {
  std::vector<BadLayoutCase> v;
  // Claims a class name of 0xFFFFFFFF bytes while only seven follow.
  v.push_back({"class length 0xFFFFFFFF", LayoutBytes().U32(0xFFFFFFFF).Raw("COrbWnd")});
  // A million parts claimed, with eight bytes left to read them from.
  v.push_back({"part count 1 000 000", LayoutBytes().PlainWindow("COrbWnd", 0, 0, 1, 1, 1000000)
                                           .U32(0).U32(0)});
  // One part whose item count is 0xFFFFFFFF, followed by only four bytes.
  v.push_back({"item count 0xFFFFFFFF",
               LayoutBytes().PlainWindow("COrbWnd", 0, 0, 1, 1, 1).U32(0xFFFFFFFF).U32(0)});
  // A child count of 0x7FFFFFFF with a single child present.
  v.push_back({"child count 0x7FFFFFFF", LayoutBytes().PlainWindow("COrbWnd", 0, 0, 1, 1)
                                             .U32(0x7FFFFFFF).Str("a")
                                             .PlainWindow("COrbWnd", 0, 0, 1, 1)});
  // A child name one byte over the 255 bytes that TextLimitsAreInclusive accepts.
  v.push_back({"child name of 256 bytes", LayoutBytes().PlainWindow("COrbWnd", 0, 0, 1, 1)
                                              .U32(1).Str(Repeat(256))
                                              .PlainWindow("COrbWnd", 0, 0, 1, 1)});
  // One piece whose texture path is 256 bytes long.
  v.push_back({"texture of 256 bytes", LayoutBytes().PlainWindow("COrbWnd", 0, 0, 1, 1, 1)
                                           .U32(1).U32(2).U32(0).U32(0).U32(1).Str(Repeat(256))
                                           .F32(0).F32(0).F32(0).F32(0).I32(0).I32(0).U32(0)
                                           .U32(0).U32(0)});
  // A CDecorateWnd root whose decoration type, read after the six empty texts, is 259 bytes.
  v.push_back({"decoration type of 259 bytes",
               LayoutBytes().Str("CDecorateWnd").Str("").U32(0).I32(0).I32(0).I32(1).I32(1)
                   .U32(0).Str("").U32(0).F32(0).F32(0).U32(0).Str("").Str("").Str("").Str("")
                   .Str("").Str("").Str(Repeat(259)).Str("").U32(0).U32(0)});
  // Class (8 bytes with terminator), a 4081-byte text (4082) and seven empty texts (7) total 4097,
  // one over the 4096 that TextLimitsAreInclusive fills.
  v.push_back({"texts of 4097 bytes with terminators",
               LayoutBytes().Str("COrbWnd").Str(Repeat(4096 - 8 - 8 + 1)).U32(0).I32(0).I32(0)
                   .I32(1).I32(1).U32(0).Str("").U32(0).F32(0).F32(0).U32(0).Str("")
                   .Str("").Str("").Str("").Str("").Str("").U32(0).U32(0)});
  return v;
}

TEST(LayoutReader, BadLayoutsAreRejectedWithTheFormatError) {
  for (const BadLayoutCase& c : BadLayouts()) {
    CLayoutEntry e;
    CaptureStderr();
    EXPECT_EQ(LAYOUT_DAMAGED, COrbLayoutReader::ParseLayout(c.bytes.data(), c.bytes.size(), e))
        << c.szWhat;
    EXPECT_NE(std::string::npos, GetCapturedStderr().find(FORMAT_ERROR)) << c.szWhat;
  }
}

TEST(LayoutReader, TextLimitsAreInclusive) {
  // The window's texts fill exactly 4096 bytes with their terminators: 9
  // texts, so 4087 bytes of text.
  LayoutBytes full;
  // Class 7 + text 4080 = 4087 bytes, plus 9 terminators for class, text, font name, extra text,
  // instance class, init parameter and the three sounds = 4096.
  full.Str("COrbWnd").Str(Repeat(4087 - 7)).U32(0).I32(0).I32(0).I32(1).I32(1).U32(0);
  full.Str("").U32(0).F32(0).F32(0).U32(0).Str("").Str("").Str("").Str("").Str("").Str("");
  // No parts, then one child whose 255-byte name is the longest accepted.
  full.U32(0).U32(1).Str(Repeat(255)).PlainWindow("CDecorateWnd", 0, 0, 1, 1);
  CLayoutEntry e;
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(full.data(), full.size(), e));
  EXPECT_EQ(4080u, e.m_strText.size());
  EXPECT_EQ(255u, e.m_vecChildren[0].m_strChildName.size());

  // A CDecorateWnd root reads a decoration type and image after its sounds; a 258-byte image is
  // accepted where BadLayouts refuses a 259-byte type.
  LayoutBytes decorate;
  decorate.Str("CDecorateWnd").Str("").U32(0).I32(0).I32(0).I32(1).I32(1).U32(0).Str("");
  decorate.U32(0).F32(0).F32(0).U32(0).Str("").Str("").Str("").Str("").Str("").Str("");
  decorate.Str("nine").Str(Repeat(258)).U32(0).U32(0);
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(decorate.data(), decorate.size(), e));
  EXPECT_EQ("nine", e.m_strDecorateType);
  EXPECT_EQ(258u, e.m_strDecorateImage.size());
}

// A chain of middleware children, each holding the next.
LayoutBytes MiddlewareChain(int nLevels) {
  LayoutBytes b;
  b.PlainWindow("COrbWnd", 0, 0, 1, 1);
  // Each level writes a children count of one and a COrbMiddlewareWnd named m; the final U32(0)
  // closes the deepest level, so two levels give root, 1, m, 1, m, 0.
  for (int i = 0; i < nLevels; ++i) b.U32(1).Str("m").PlainWindow("COrbMiddlewareWnd", 0, 0, 1, 1);
  b.U32(0);
  return b;
}

TEST(LayoutReader, MiddlewareNestingIsBounded) {
  CLayoutEntry e;
  // Exactly LAYOUT_NESTING_MAX middleware levels must still parse.
  const LayoutBytes deepest = MiddlewareChain(LAYOUT_NESTING_MAX);
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(deepest.data(), deepest.size(), e));
  int nDepth = 0;
  for (const CLayoutEntry* p = &e; !p->m_vecChildren.empty(); p = &p->m_vecChildren[0]) ++nDepth;
  EXPECT_EQ(LAYOUT_NESTING_MAX, nDepth);

  // Far past the limit the reader stops with LAYOUT_TOO_DEEP and keeps no children.
  const LayoutBytes tooDeep = MiddlewareChain(100000);
  EXPECT_EQ(LAYOUT_TOO_DEEP, COrbLayoutReader::ParseLayout(tooDeep.data(), tooDeep.size(), e));
  EXPECT_TRUE(e.m_vecChildren.empty());
}

struct IndexCase {
  const char* szWhat;
  LayoutBytes bytes;
  ELayoutIndexResult eResult;
};

TEST(LayoutIndex, ReadsNamesOrRefusesTheWholeIndex) {
  // Index layout: a magic word, a version (10004 accepted, 10003 refused), a name count and that
  // many names; a zero count is reported as LAYOUT_INDEX_EMPTY.
  const std::vector<IndexCase> vecCases = {
      {"two names", LayoutBytes().U32(0x00465541).U32(10004).U32(2).Str("NetChkMainWnd").Str("test6"),
       LAYOUT_INDEX_OK},
      {"version 10003", LayoutBytes().U32(0x00465541).U32(10003).U32(1).Str("a"),
       LAYOUT_INDEX_BAD_VERSION},
      {"other magic", LayoutBytes().U32(0x00465542).U32(10004).U32(1).Str("a"),
       LAYOUT_INDEX_BAD_MAGIC},
      {"count 0", LayoutBytes().U32(0x00465541).U32(10004).U32(0), LAYOUT_INDEX_EMPTY},
      {"name of 256 bytes", LayoutBytes().U32(0x00465541).U32(10004).U32(1).Str(Repeat(256)),
       LAYOUT_INDEX_DAMAGED},
      {"count beyond the names", LayoutBytes().U32(0x00465541).U32(10004).U32(3).Str("a"),
       LAYOUT_INDEX_DAMAGED},
      {"no count", LayoutBytes().U32(0x00465541).U32(10004), LAYOUT_INDEX_DAMAGED},
      {"empty", LayoutBytes(), LAYOUT_INDEX_DAMAGED},
  };
  for (const IndexCase& c : vecCases) {
    // Pre-filled so each non-OK result can be seen to clear the names.
    std::vector<std::string> vecNames = {"stale"};
    CaptureStderr();
    EXPECT_EQ(c.eResult, COrbLayoutReader::ParseIndex(c.bytes.data(), c.bytes.size(), vecNames))
        << c.szWhat;
    const std::string strErr = GetCapturedStderr();
    // Only a damaged index prints the bounds assertion; wrong magic, wrong version and an empty
    // index are refused without it.
    EXPECT_EQ(c.eResult == LAYOUT_INDEX_DAMAGED, strErr.find(FORMAT_ERROR) != std::string::npos)
        << c.szWhat;
    if (c.eResult == LAYOUT_INDEX_OK)
      EXPECT_EQ((std::vector<std::string>{"NetChkMainWnd", "test6"}), vecNames);
    else
      EXPECT_TRUE(vecNames.empty()) << c.szWhat;
  }
}

TEST(LayoutReader, FloatsWithoutAnIntegerFormBecomeBoundedSources) {
  LayoutBytes b;
  // One part, one item with set 2 and one piece, so the four source words below are that piece's
  // source.
  b.PlainWindow("COrbWnd", 0, 0, 1, 1, 1).U32(1).U32(2).U32(0).U32(0).U32(1).Str("t.tga");
  b.U32(0x7FC00000).F32(1e30f).F32(-1e30f).U32(0x7F800000);  // NaN, huge, -huge, infinity
  b.I32(0).I32(0).U32(0).U32(0).U32(0);
  CLayoutEntry e;
  ASSERT_EQ(LAYOUT_OK, COrbLayoutReader::ParseLayout(b.data(), b.size(), e));
  const int32_t* s = e.m_vecParts[0].m_vecItems[0].m_vecPieces[0].m_nSource;
  // NaN gives 0, and values outside the int32 range, infinity included, clamp to the nearest
  // bound.
  EXPECT_EQ(0, s[0]);
  EXPECT_EQ(INT32_MAX, s[1]);
  EXPECT_EQ(INT32_MIN, s[2]);
  EXPECT_EQ(INT32_MAX, s[3]);
}

}  // namespace
