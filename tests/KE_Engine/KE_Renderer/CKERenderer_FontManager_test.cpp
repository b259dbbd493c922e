/*
 * Tests text drawing through the font manager. It checks how many passes each edge mode draws and
 * at which offsets, where glyph pixels land, how text is clipped and centred, and what stored
 * colours do. It also checks that bad text, unreadable faces and missing files yield nothing and
 * do not harm later frames. Before each test FontTest opens a 14-pixel Hei face; CountLit counts
 * lit pixels inside and outside a rectangle. Other tests look into the glyph atlases, their
 * packing order and white pixels, and check that a second size of a deleted font file still opens.
 */
#include "KE_Renderer/CKERenderer_FontManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "KE_Renderer/CKERenderer_FontFace.h"
#include "platform/charset.h"
#include "RendererFixture.h"

namespace renderer_test {
namespace {

const char kGuo[] = "国";  // one double-byte GBK character

class FontTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    m_pHei = Face(HeiFontPath(), 14);
    ASSERT_NE(m_pHei, nullptr);
  }

  // Pixels brighter than the background inside and outside a rectangle.
  void CountLit(const std::vector<uint32_t>& screen, int nLeft, int nTop, int nRight, int nBottom,
                int* pnInside, int* pnOutside) {
    *pnInside = *pnOutside = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        // Any nonzero RGB value counts as lit and alpha is ignored, so this relies on a black
        // background.
        if ((screen[y * kScreenWidth + x] & 0xFFFFFF) == 0) continue;
        const bool bInside = x >= nLeft && x < nRight && y >= nTop && y < nBottom;
        ++(bInside ? *pnInside : *pnOutside);
      }
  }

  CKERenderer_FontFace* m_pHei = nullptr;
};

TEST_F(FontTest, EdgeModesDrawTheirPasses) {
  struct Case {
    int nEdgeMode;
    int nPasses;
  };
  // Each edge mode draws its edge passes plus one pass for the text: mode 0 the text alone, 1 one
  // more, 2 four more, 3 eight and 4 twenty. Modes 5 and 9 draw only the text. With a single
  // glyph, each pass is one quad.
  for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{2, 5}, Case{3, 9}, Case{4, 21}, Case{5, 1},
                        Case{9, 1}}) {
    int nDrawn = 0;
    Frame(0xFF000000, [&] {
      nDrawn = Fonts().DrawText(m_pHei, kGuo, 10, 10, 150, 110, KETextFormat_Left, 0xFFFFFFFF, 0,
                                c.nEdgeMode);
    });
    EXPECT_EQ(nDrawn, c.nPasses) << "edge mode " << c.nEdgeMode;
    EXPECT_EQ(Device().GetFrameStats().nTextPasses, c.nPasses) << "edge mode " << c.nEdgeMode;
    EXPECT_EQ(Device().GetFrameStats().nQuads, c.nPasses) << "edge mode " << c.nEdgeMode;
  }
}

TEST_F(FontTest, EdgePassOffsetsInOrder) {
  // Mode 4's twenty offsets are twelve at distance two, running from (-2, -1) to (2, 1), then the
  // eight neighbours of the outline starting at (-1, -1).
  const std::vector<KERenderer_TextPass> thick = CKERenderer_FontManager::EdgePasses(4);
  ASSERT_EQ(thick.size(), 20u);
  EXPECT_EQ(thick[0].nDx, -2);
  EXPECT_EQ(thick[0].nDy, -1);
  EXPECT_EQ(thick[11].nDx, 2);
  EXPECT_EQ(thick[11].nDy, 1);
  EXPECT_EQ(thick[12].nDx, -1);  // then the eight of the outline
  EXPECT_EQ(thick[12].nDy, -1);
  const std::vector<KERenderer_TextPass> shadow = CKERenderer_FontManager::EdgePasses(1);
  ASSERT_EQ(shadow.size(), 1u);
  EXPECT_EQ(shadow[0].nDx, 1);
  EXPECT_EQ(shadow[0].nDy, 1);
}

TEST_F(FontTest, GlyphCoverageIsWhereTheTextIs) {
  Frame(0xFF000000, [&] {
    Fonts().DrawText(m_pHei, kGuo, 20, 30, 150, 110, KETextFormat_Left, 0xFFFFFFFF, 0, 0);
  });
  // The character's cell: the pixel size, and a little below the baseline.
  int nInside = 0, nOutside = 0;
  // From the drawing point (20, 30), the cell is 14 pixels wide plus one, and 14 pixels tall plus
  // three below the baseline.
  CountLit(Screen(), 20, 30, 20 + 14 + 1, 30 + 14 + 3, &nInside, &nOutside);
  EXPECT_GT(nInside, 20);
  EXPECT_EQ(nOutside, 0);
}

TEST_F(FontTest, ZeroEdgeColourOutlinesInTranslucentBlack) {
  // An invisible black square on white: only the edge shows, in the default
  // edge colour 0xE5000000 (alpha 229 of black) blended over white. A shadow
  // pass covering a pixel fully leaves 255 - 229 = 26 grey; the outline's
  // overlapping passes are grey and darker.
  struct Case {
    int nEdgeMode;
    int nDarkestLow, nDarkestHigh;
  };
  // Text alpha 0 leaves only the edge passes. One shadow pass bottoms out near 26, while the thin
  // outline's overlapping passes may go darker, down to 0.
  for (const Case& c : {Case{KEEdgeMode_Shadow, 24, 28}, Case{KEEdgeMode_ThinOutline, 0, 28}}) {
    Frame(0xFFFFFFFF, [&] {
      Fonts().DrawText(m_pHei, "■", 20, 30, 150, 110, KETextFormat_Left, 0x00FFFFFF, 0,
                       c.nEdgeMode);
    });
    int nDarkest = 255;
    for (uint32_t p : Screen()) {
      // Black blended over white stays grey, so the three channels must match at every pixel.
      ASSERT_EQ(Red(p), Green(p));
      ASSERT_EQ(Red(p), Blue(p));
      nDarkest = std::min(nDarkest, Red(p));
    }
    EXPECT_GE(nDarkest, c.nDarkestLow) << "edge mode " << c.nEdgeMode;
    EXPECT_LE(nDarkest, c.nDarkestHigh) << "edge mode " << c.nEdgeMode;
  }
}

TEST_F(FontTest, StoredColoursServeDrawTextWithoutColours) {
  // Sets shadow mode with white text and a red edge. The seven-argument DrawText below then uses
  // these colours and draws two passes.
  Fonts().SetTextColours(KEEdgeMode_Shadow, 0xFFFFFFFF, 0xFFFF0000);
  int nDrawn = 0;
  Frame(0xFF000000, [&] { nDrawn = Fonts().DrawText(m_pHei, kGuo, 20, 30, 150, 110, 0); });
  EXPECT_EQ(nDrawn, 2);
  bool bRed = false;
  // A strongly red pixel shows that the stored edge colour was used.
  for (uint32_t p : Screen()) bRed |= Red(p) > 100 && Green(p) < Red(p) / 2;
  EXPECT_TRUE(bRed);
}

TEST_F(FontTest, TextIsCutToItsRectangle) {
  std::string strLong;
  // Ten thousand characters run far past the rectangle.
  for (int i = 0; i < 10000; ++i) strLong += kGuo;
  Frame(0xFF000000, [&] {
    // The rectangle is given as left, top, right and bottom, so it is only 40 by 8 pixels, shorter
    // than one glyph. Any lit pixel outside it means clipping failed.
    Fonts().DrawText(m_pHei, strLong.c_str(), 10, 10, 50, 18, KETextFormat_Left, 0xFFFFFFFF, 0,
                     KEEdgeMode_Outline);
  });
  int nInside = 0, nOutside = 0;
  CountLit(Screen(), 10, 10, 50, 18, &nInside, &nOutside);
  EXPECT_GT(nInside, 20);
  EXPECT_EQ(nOutside, 0);
}

TEST_F(FontTest, CentredTextSitsInTheMiddle) {
  Frame(0xFF000000, [&] {
    Fonts().DrawText(m_pHei, kGuo, 0, 0, 160, 120, KETextFormat_Center | KETextFormat_VCenter,
                     0xFFFFFFFF, 0, 0);
  });
  int nInside = 0, nOutside = 0;
  // The screen's centre is (80, 60), and a 14-pixel glyph centred there fits inside the 20-pixel
  // box around it.
  CountLit(Screen(), 70, 50, 90, 70, &nInside, &nOutside);
  EXPECT_GT(nInside, 20);
  EXPECT_EQ(nOutside, 0);
}

TEST_F(FontTest, BadTextNeverBreaksTheNextFrame) {
  const char* const texts[] = {"\x81\x20\xff\xfe abc", "\xff", "\x81", "", nullptr};
  for (const char* szText : texts) {
    // Each text, whether malformed bytes, empty or null, is drawn three ways: into a normal
    // rectangle, into one whose right and bottom lie before its left and top, and with no face.
    Frame(0xFF000000, [&] {
      Fonts().DrawText(m_pHei, szText, 10, 10, 150, 110, 0, 0xFFFFFFFF, 0, KEEdgeMode_Outline);
      Fonts().DrawText(m_pHei, szText, 50, 50, 10, 10, 0, 0xFFFFFFFF, 0, 0);  // negative size
      Fonts().DrawText(nullptr, szText, 10, 10, 150, 110, 0, 0xFFFFFFFF, 0, 0);
    });
  }
  // After all that, an ordinary glyph must still draw in its cell.
  Frame(0xFF000000, [&] {
    Fonts().DrawText(m_pHei, kGuo, 20, 30, 150, 110, 0, 0xFFFFFFFF, 0, 0);
  });
  int nInside = 0, nOutside = 0;
  CountLit(Screen(), 20, 30, 35, 45, &nInside, &nOutside);
  EXPECT_GT(nInside, 20);
}

TEST_F(FontTest, FacesThatCannotBeOpenedAreNone) {
  // A missing file, bytes that are not a font, and a null empty buffer each give no face.
  EXPECT_EQ(Fonts().CreateFontFace("resource/no_such_font.ttf", 14), nullptr);
  const uint8_t notAFont[] = "this is not a font";
  EXPECT_EQ(Fonts().CreateFontFaceFromMemory("bad", notAFont, sizeof notAFont, 14), nullptr);
  EXPECT_EQ(Fonts().CreateFontFaceFromMemory("empty", nullptr, 0, 14), nullptr);
  // Face 0 of the Kai collection opens too.
  EXPECT_NE(Face(KaiFontPath(), 13), nullptr);
}

TEST_F(FontTest, SpaceTakesAPixelSizeBoxWithoutPixels) {
  const CKERenderer_Glyph* pSpace = m_pHei->GetGlyph(u' ');
  ASSERT_NE(pSpace, nullptr);
  EXPECT_FALSE(pSpace->bHasPixels);
  // The space has no pixels, yet it still takes a box of the 14-pixel size.
  EXPECT_EQ(pSpace->nWidth, 14);
  EXPECT_EQ(pSpace->nHeight, 14);
  EXPECT_GT(pSpace->nAdvance, 0);
}

TEST_F(FontTest, GlyphsFillAtlasesByThePackingRule) {
  // Level-one GB2312 characters, more than one 512 x 512 atlas holds at 14 px.
  std::u16string text;
  // Leads from 0xB0, each with the 94 trail bytes 0xA1 to 0xFE. Whole leads are added until the
  // text holds at least 1600 characters.
  for (int lead = 0xB0; lead <= 0xD7 && text.size() < 1600; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      const char gbk[3] = {char(lead), char(trail), 0};
      text += platform::GbkToUtf16(gbk);
    }
  const CKERenderer_Glyph* pPrevious = nullptr;
  bool bSawNewAtlasAtOrigin = false;
  for (char16_t wch : text) {
    const CKERenderer_Glyph* pGlyph = m_pHei->GetGlyph(wch);
    ASSERT_NE(pGlyph, nullptr);
    EXPECT_LT(pGlyph->nAtlasX + pGlyph->nWidth, 512);  // never the 512th column
    // A glyph starting a new row of the same atlas sits at column 0, 15 pixels below the previous
    // row.
    if (pPrevious && pGlyph->pAtlas == pPrevious->pAtlas && pGlyph->nAtlasY != pPrevious->nAtlasY) {
      EXPECT_EQ(pGlyph->nAtlasX, 0);
      EXPECT_EQ(pGlyph->nAtlasY, pPrevious->nAtlasY + 15);
    }
    // A glyph in a new atlas starts at its origin.
    if (pPrevious && pGlyph->pAtlas != pPrevious->pAtlas) {
      EXPECT_EQ(pGlyph->nAtlasX, 0);
      EXPECT_EQ(pGlyph->nAtlasY, 0);
      bSawNewAtlasAtOrigin = true;
    }
    pPrevious = pGlyph;
  }
  EXPECT_TRUE(bSawNewAtlasAtOrigin);
  EXPECT_GE(m_pHei->GetAtlases().size(), 2u);

  // Atlas pixels are white, their alpha the coverage.
  int nPitch = 0;
  const uint32_t* pPixels =
      CKERenderer_ResourceManager::LockTexture(m_pHei->GetAtlases()[0], &nPitch);
  ASSERT_NE(pPixels, nullptr);
  int nCovered = 0;
  // Counts every nonzero texel of the 512 x 512 atlas, and each of them must have white RGB.
  for (int i = 0; i < 512 * 512; ++i) {
    if (pPixels[i] == 0) continue;
    ASSERT_EQ(pPixels[i] & 0xFFFFFF, 0xFFFFFFu);
    ++nCovered;
  }
  EXPECT_GT(nCovered, 10000);
}

}  // namespace
}  // namespace renderer_test

namespace renderer_test {
namespace {

// The seven faces of the GUI come from two files: each file is read once and
// its bytes shared, so a face of another size opens even after the file went.
TEST_F(RendererTest, FacesOfOneFileShareItsBytes) {
  // mkstemp replaces the Xs with a unique name and creates the file.
  char szPath[] = "/tmp/koru_font_XXXXXX";
  const int fd = mkstemp(szPath);
  ASSERT_GE(fd, 0);
  const std::vector<uint8_t> bytes = ReadHostFile(HeiFontPath());
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  CKERenderer_FontFace* p14 = Fonts().CreateFontFace(szPath, 14);
  // The file is deleted once the 14-pixel face is open. The 17-pixel face below must still open
  // from the same path and give a glyph.
  unlink(szPath);
  ASSERT_NE(p14, nullptr);
  CKERenderer_FontFace* p17 = Fonts().CreateFontFace(szPath, 17);
  ASSERT_NE(p17, nullptr);
  EXPECT_EQ(p17->GetPixelSize(), 17);
  EXPECT_NE(p17->GetGlyph(u'国'), nullptr);
  // A file never read is still looked for.
  EXPECT_EQ(Fonts().CreateFontFace("/tmp/koru_font_missing.ttf", 14), nullptr);
}

}  // namespace
}  // namespace renderer_test
