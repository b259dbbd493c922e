/*
 * Checks the two steps that turn a draw into a quad. A texel rectangle becomes texture coordinates
 * shifted by a quarter texel, and a texture with a zero side gives no coordinates. A screen
 * rectangle becomes four vertices: their positions are rounded to whole pixels, their coordinates
 * are clamped to 0..1, they all carry the given colour, and they turn about the rectangle's
 * centre.
 */
#include "KE_Renderer/CKERenderer_QuadBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(QuadBuilderTest, TexelRuleOnA64By32Texture) {
  float s0, t0, s1, t1;
  ASSERT_TRUE(CKERenderer_QuadBuilder::TexelToTexCoords(KERenderer_SourceRect{0, 0, 64, 32}, 64, 32,
                                                        &s0, &t0, &s1, &t1));
  // Each edge moves a quarter texel: the left edge 0 becomes 0.25/64, and the right edge 64
  // becomes 64.25/64, just past 1.
  EXPECT_FLOAT_EQ(s0, 0.25f / 64);
  EXPECT_FLOAT_EQ(t0, 0.25f / 32);
  EXPECT_FLOAT_EQ(s1, 64.25f / 64);
  EXPECT_FLOAT_EQ(t1, 32.25f / 32);
  // A width of zero, like the height of zero below, yields false instead of a division by zero.
  EXPECT_FALSE(CKERenderer_QuadBuilder::TexelToTexCoords(KERenderer_SourceRect{0, 0, 1, 1}, 0, 32,
                                                         &s0, &t0, &s1, &t1));
  EXPECT_FALSE(CKERenderer_QuadBuilder::TexelToTexCoords(KERenderer_SourceRect{0, 0, 1, 1}, 64, 0,
                                                         &s0, &t0, &s1, &t1));
}

TEST(QuadBuilderTest, CoordinatesHandedOnAreClampedAndCornersSnapped) {
  platform::RenderVertex corners[4];
  CKERenderer_QuadBuilder::BuildCorners(KERenderer_Rect{1.4f, 2.6f, 10, 10}, 0.25f / 64,
                                        0.25f / 32, 64.25f / 64, 32.25f / 32, 0x80FF0000u, 0.0f,
                                        corners);
  // 1.4 rounds to 1 and 2.6 to 3; the far corner is 1.4 + 10 = 11.4, giving 11, and 2.6 + 10 =
  // 12.6, giving 13.
  EXPECT_FLOAT_EQ(corners[0].x, 1);
  EXPECT_FLOAT_EQ(corners[0].y, 3);
  EXPECT_FLOAT_EQ(corners[2].x, 11);
  EXPECT_FLOAT_EQ(corners[2].y, 13);
  EXPECT_FLOAT_EQ(corners[0].u, 0.25f / 64);
  // The 64.25/64 handed in is above 1 and comes out clamped to 1, while 0.25/64 is already inside
  // and passes unchanged.
  EXPECT_FLOAT_EQ(corners[2].u, 1.0f);
  EXPECT_FLOAT_EQ(corners[2].v, 1.0f);
  for (const platform::RenderVertex& v : corners) EXPECT_EQ(v.argb, 0x80FF0000u);
}

TEST(QuadBuilderTest, RotationAboutTheCentre) {
  platform::RenderVertex corners[4];
  CKERenderer_QuadBuilder::BuildCorners(KERenderer_Rect{0, 0, 20, 10}, 0, 0, 1, 1, 0xFFFFFFFFu,
                                        3.14159265f, corners);
  // Half a turn puts the top left corner where the bottom right was.
  EXPECT_NEAR(corners[0].x, 20, 1e-4);
  EXPECT_NEAR(corners[0].y, 10, 1e-4);
  EXPECT_NEAR(corners[2].x, 0, 1e-4);
  EXPECT_NEAR(corners[2].y, 0, 1e-4);
}

}  // namespace
