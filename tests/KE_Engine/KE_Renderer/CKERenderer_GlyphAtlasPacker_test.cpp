#include "KE_Renderer/CKERenderer_GlyphAtlasPacker.h"

#include <gtest/gtest.h>

namespace {

using Placement = CKERenderer_GlyphAtlasPacker::Placement;

TEST(GlyphAtlasPackerTest, FirstGlyphOpensAnAtlasAtTheOrigin) {
  CKERenderer_GlyphAtlasPacker packer(15);
  const Placement first = packer.Place(10);
  EXPECT_EQ(first.nX, 0);
  EXPECT_EQ(first.nY, 0);
  EXPECT_TRUE(first.bNewAtlas);
  const Placement second = packer.Place(10);
  EXPECT_EQ(second.nX, 10);
  EXPECT_EQ(second.nY, 0);
  EXPECT_FALSE(second.bNewAtlas);
}

TEST(GlyphAtlasPackerTest, TheLastColumnIsNeverUsed) {
  struct Case {
    int nFill;   // width placed first, so the cursor is at this x
    int nWidth;  // the next glyph
    bool bNextRow;
  };
  for (const Case& c : {Case{500, 11, false}, Case{500, 12, true}, Case{501, 11, true},
                        Case{0, 511, false}, Case{0, 512, true}}) {
    CKERenderer_GlyphAtlasPacker packer(15);
    if (c.nFill > 0) packer.Place(c.nFill);
    const Placement p = packer.Place(c.nWidth);
    if (c.bNextRow) {
      EXPECT_EQ(p.nX, 0) << c.nFill << "+" << c.nWidth;
      EXPECT_EQ(p.nY, 16) << c.nFill << "+" << c.nWidth;
    } else {
      EXPECT_EQ(p.nX, c.nFill) << c.nFill << "+" << c.nWidth;
      EXPECT_EQ(p.nY, 0) << c.nFill << "+" << c.nWidth;
      EXPECT_LT(p.nX + c.nWidth, 512);
    }
  }
}

TEST(GlyphAtlasPackerTest, RowsAdvanceByPixelSizePlusOneThenANewAtlasBegins) {
  const int nPixelSize = 15;
  CKERenderer_GlyphAtlasPacker packer(nPixelSize);
  // Glyphs 300 wide take a row each.
  int nAtlases = 0;
  int nExpectedY = 0;
  for (int i = 0; i < 40; ++i) {
    const Placement p = packer.Place(300);
    if (p.bNewAtlas) ++nAtlases;
    EXPECT_EQ(p.nX, 0);
    EXPECT_EQ(p.nY, nExpectedY) << "glyph " << i;
    nExpectedY += nPixelSize + 1;
    // Rows end where y + pixel size would reach 512.
    if (nExpectedY + nPixelSize >= 512) nExpectedY = 0;
  }
  // 32 rows of 16 fit: the last starts at 496, and 496 + 15 = 511 < 512.
  EXPECT_EQ(nAtlases, 2);
}

}  // namespace
