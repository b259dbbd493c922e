/*
 * Checks CNetChkNineGrid::Layout, which turns a box size and nine source pieces into nine
 * destination rectangles. Corners keep their source size, while edges and centre stretch to fill
 * what is left.
 */
#include "netcheck/windows/CNetChkNineGrid.h"

#include <gtest/gtest.h>

namespace {

using OrbGui::OrbRect;

// The pieces run in row order, top-left to bottom-right. The corners and top row are 56 pixels,
// the stretching middles 4 pixels, and the bottom row 26 pixels tall.
CNetChkNineGrid::SourceRects MessageBoxPieces() {
  return {{{0, 0, 56, 56},
           {0, 0, 4, 56},
           {0, 0, 56, 56},
           {0, 0, 56, 4},
           {0, 0, 4, 4},
           {0, 0, 56, 4},
           {0, 0, 56, 26},
           {0, 0, 4, 26},
           {0, 0, 56, 26}}};
}

TEST(NineGrid, MessageBoxFrameKeepsCornersAndStretchesEdges) {
  // For a 360 x 200 box, the right column starts at 360 - 56 = 304 and the bottom row at 200 - 26
  // = 174.
  const CNetChkNineGrid::DestRects d = CNetChkNineGrid::Layout(360, 200, MessageBoxPieces());
  const OrbRect expected[] = {{0, 0, 56, 56},     {56, 0, 304, 56},     {304, 0, 360, 56},
                              {0, 56, 56, 174},   {56, 56, 304, 174},   {304, 56, 360, 174},
                              {0, 174, 56, 200},  {56, 174, 304, 200},  {304, 174, 360, 200}};
  for (int i = 0; i < CNetChkNineGrid::kPieceCount; ++i) {
    EXPECT_EQ(expected[i].left, d[i].left) << i;
    EXPECT_EQ(expected[i].top, d[i].top) << i;
    EXPECT_EQ(expected[i].right, d[i].right) << i;
    EXPECT_EQ(expected[i].bottom, d[i].bottom) << i;
  }
}

// Whatever the box size, the nine rectangles cover it once: no gap, no
// overlap.
TEST(NineGrid, PiecesTileTheBoxExactly) {
  CNetChkNineGrid::SourceRects tip;
  tip.fill({0, 0, 12, 12});
  const struct {
    int nWidth, nHeight;
    CNetChkNineGrid::SourceRects rcSources;
  } cases[] = {{360, 200, MessageBoxPieces()}, {400, 330, MessageBoxPieces()},
               {242, 40, tip}, {242, 25, tip}, {242, 1000, tip}};
  for (const auto& c : cases) {
    const CNetChkNineGrid::DestRects d = CNetChkNineGrid::Layout(c.nWidth, c.nHeight, c.rcSources);
    // Each pixel is tested against all nine rectangles and exactly one must contain it. This
    // includes the 242 x 25 box, which is barely taller than two 12-pixel rows.
    for (int y = 0; y < c.nHeight; ++y)
      for (int x = 0; x < c.nWidth; ++x) {
        int nCovering = 0;
        for (const OrbRect& rc : d) nCovering += rc.Contains(x, y) ? 1 : 0;
        ASSERT_EQ(1, nCovering) << c.nWidth << "x" << c.nHeight << " at " << x << "," << y;
      }
  }
}

}  // namespace
