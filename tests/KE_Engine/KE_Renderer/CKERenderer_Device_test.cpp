/*
 * Draws small scenes through the renderer fixture and reads back pixels to check blend modes,
 * texel mapping, source rectangles, rotation, empty quads, drawing through a target texture,
 * skipping of unchanged frames and batching of draw calls. Each test wraps its draws in Frame,
 * then inspects the picture with Pixel or Screen and the counters returned by GetFrameStats. The
 * last test uses a bare render system with no device, to show that drawing then does nothing.
 */
#include "KE_Renderer/CKERenderer_Device.h"

#include <cmath>

#include "RendererFixture.h"

namespace renderer_test {
namespace {

// One blend check: a quad of dwColour over dwBackground, with the channels expected at the quad's
// centre.
struct BlendCase {
  const char* szName;
  int nMode;
  bool bTextured;
  uint32_t dwBackground;
  uint32_t dwColour;
  int nRed, nGreen, nBlue;
};

class DeviceBlendTest : public RendererTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(DeviceBlendTest, QuadColourOverBackground) {
  const BlendCase& c = GetParam();
  CKERenderer_Texture* pWhite = TextureOf("white.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  ASSERT_NE(pWhite, nullptr);
  // The quad spans x 20 to 60 and y 20 to 50, so (40, 35) is inside. The three checks below sit
  // just past the left edge and exactly on the right and bottom edges, which are exclusive.
  Frame(c.dwBackground, [&] { Quad(20, 20, 40, 30, c.bTextured ? pWhite : nullptr, c.dwColour, c.nMode); });
  const uint32_t inside = Pixel(40, 35);
  EXPECT_NEAR(Red(inside), c.nRed, 2) << c.szName;
  EXPECT_NEAR(Green(inside), c.nGreen, 2) << c.szName;
  EXPECT_NEAR(Blue(inside), c.nBlue, 2) << c.szName;
  // Outside the rectangle the background stays.
  EXPECT_EQ(Pixel(19, 35) & 0xFFFFFF, c.dwBackground & 0xFFFFFF) << c.szName;
  EXPECT_EQ(Pixel(60, 35) & 0xFFFFFF, c.dwBackground & 0xFFFFFF) << c.szName;
  EXPECT_EQ(Pixel(40, 50) & 0xFFFFFF, c.dwBackground & 0xFFFFFF) << c.szName;
}

// The expected channels follow from alpha 0x80 = 128. Normal gives about 128 + 32*127/255 ≈ 144
// red and 16 green. Additive adds 128 red to the background's 32 for 160. Modulate halves 0x40,
// 0xC0 and 0xFF to 32, 96 and 128.
INSTANTIATE_TEST_SUITE_P(
    Modes, DeviceBlendTest,
    ::testing::Values(
        BlendCase{"normal, half red", KEDrawMode_Normal, true, 0xFF202020, 0x80FF0000, 143, 16, 16},
        BlendCase{"mode 3 is normal", 3, true, 0xFF202020, 0x80FF0000, 143, 16, 16},
        BlendCase{"opaque tint", KEDrawMode_Normal, true, 0xFF202020, 0xFF00FF00, 0, 255, 0},
        BlendCase{"additive", KEDrawMode_Additive, true, 0xFF202020, 0x80FF0000, 160, 32, 32},
        BlendCase{"modulate", KEDrawMode_Modulate, true, 0xFF40C0FF, 0xFF808080, 32, 96, 128},
        BlendCase{"untextured fill", KEDrawMode_Untextured, true, 0xFF202020, 0x80FF0000, 143, 16, 16},
        BlendCase{"no texture fills", KEDrawMode_Normal, false, 0xFF000000, 0xFF0000FF, 0, 0, 255}),
    [](const ::testing::TestParamInfo<BlendCase>& info) {
      // Parameter names may hold only letters, digits and underscores, so every other character
      // becomes an underscore.
      std::string s = info.param.szName;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// Every texel of a 64 x 32 texture lands on its own pixel when drawn 1:1.
TEST_F(RendererTest, TexelsMapOneToOne) {
  // Red grows by 4 per column and green by 8 per row, so every texel has its own colour and any
  // shifted or blurred sample is caught.
  std::vector<uint32_t> pixels(64 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) pixels[y * 64 + x] = 0xFF000000u | (x * 4) << 16 | (y * 8) << 8 | 0x40;
  CKERenderer_Texture* pTexture = TextureOf("ramp.tga", 64, 32, pixels);
  ASSERT_NE(pTexture, nullptr);
  Frame(0xFF000000, [&] { Quad(10, 20, 64, 32, pTexture, 0xFFFFFFFF, KEDrawMode_Normal); });
  const std::vector<uint32_t> screen = Screen();
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(screen[(20 + y) * kScreenWidth + 10 + x], pixels[y * 64 + x]) << x << "," << y;
}

TEST_F(RendererTest, SourceRectangleSelectsTexels) {
  std::vector<uint32_t> pixels(4 * 2, 0xFF0000FFu);
  pixels[2] = pixels[3] = pixels[6] = pixels[7] = 0xFFFF0000u;  // right half red
  CKERenderer_Texture* pTexture = TextureOf("halves.tga", 4, 2, pixels);
  Frame(0xFF000000, [&] {
    // The source rectangle covers only the red right half, so both corners of the 20 x 20 quad
    // come out red.
    Device().DrawQuad(KERenderer_Rect{0, 0, 20, 20}, pTexture, KERenderer_SourceRect{2, 0, 4, 2},
                      0xFFFFFFFF, KEDrawMode_Normal);
  });
  EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
  EXPECT_EQ(Pixel(18, 18), 0xFFFF0000u);
}

TEST_F(RendererTest, RotationTurnsAboutTheCentre) {
  // A 40 x 10 bar centred on (80, 60).
  Frame(0xFF000000, [&] { Quad(60, 55, 40, 10, nullptr, 0xFFFFFFFF, KEDrawMode_Untextured); });
  // Before turning, (62, 60) lies inside the horizontal bar and (80, 45) lies above it. A quarter
  // turn about (80, 60) makes the bar span y 40 to 80 and x 75 to 85, swapping the two results.
  EXPECT_EQ(Pixel(62, 60), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(80, 45), 0xFF000000u);
  Frame(0xFF000000, [&] {
    Quad(60, 55, 40, 10, nullptr, 0xFFFFFFFF, KEDrawMode_Untextured, 1.57079633f);
  });
  EXPECT_EQ(Pixel(62, 60), 0xFF000000u);
  EXPECT_EQ(Pixel(80, 45), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(80, 75), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(80, 60), 0xFFFFFFFFu);
}

TEST_F(RendererTest, TinyAngleStaysAxisAligned) {
  // A near-zero angle must cover the same pixels as no angle at all: starting at 10.4, the
  // 20-pixel quad lights pixels 10 to 29 but not 30.
  Frame(0xFF000000, [&] { Quad(10.4f, 10.4f, 20, 20, nullptr, 0xFFFFFFFF, KEDrawMode_Untextured, 1e-8f); });
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(29, 29), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(30, 30), 0xFF000000u);
}

TEST_F(RendererTest, NothingForEmptyOrNegativeRectanglesOrEmptyTextures) {
  CKERenderer_Texture* pWhite = TextureOf("white.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  Frame(0xFF000000, [&] {
    // A negative width, a negative height and a zero width: none of them counts as a quad or
    // changes the screen.
    Quad(10, 10, -20, 20, nullptr, 0xFFFFFFFF, KEDrawMode_Untextured);
    Quad(10, 10, 20, -20, pWhite, 0xFFFFFFFF, KEDrawMode_Normal);
    Quad(10, 10, 0, 20, pWhite, 0xFFFFFFFF, KEDrawMode_Normal);
  });
  EXPECT_EQ(Device().GetFrameStats().nQuads, 0);
  for (uint32_t p : Screen()) ASSERT_EQ(p, 0xFF000000u);
  // The next frame draws normally.
  Frame(0xFF000000, [&] { Quad(10, 10, 20, 20, pWhite, 0xFFFFFFFF, KEDrawMode_Normal); });
  EXPECT_EQ(Pixel(15, 15), 0xFFFFFFFFu);
}

TEST_F(RendererTest, TargetIsDrawnOverTheScreenWithItsAlpha) {
  Frame(0xFF000000, [&] {
    Quad(100, 0, 20, 20, nullptr, 0xFF00FF00, KEDrawMode_Untextured);
    Device().BeginTarget();
    Quad(0, 0, 20, 20, nullptr, 0xFFFF0000, KEDrawMode_Untextured);
    // Drawn at alpha 128, the target's full red becomes about 128 over the black screen.
    Device().EndTargetAndDraw(128);
  });
  EXPECT_NEAR(Red(Pixel(10, 10)), 128, 2);
  EXPECT_EQ(Green(Pixel(10, 10)), 0);
  // The target was cleared to transparent, so the screen shows through.
  EXPECT_EQ(Pixel(110, 10), 0xFF00FF00u);
  EXPECT_EQ(Pixel(50, 50), 0xFF000000u);
}

TEST_F(RendererTest, FrameEqualToTheLastIsNotDrawnAgain) {
  CKERenderer_Texture* pTexture = TextureOf("white.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  auto draw = [&] { Quad(10, 10, 20, 20, pTexture, 0xFFFFFFFF, KEDrawMode_Normal); };
  Frame(0xFF000000, draw);
  EXPECT_FALSE(Device().GetFrameStats().bSkipped);
  // The same quad, texture contents and clear colour make the same picture, so the frame is
  // skipped.
  Frame(0xFF000000, draw);
  EXPECT_TRUE(Device().GetFrameStats().bSkipped);
  EXPECT_EQ(Pixel(15, 15), 0xFFFFFFFFu);  // the picture stays

  // New pixels in a texture drawn the same way are a new picture.
  const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
  // New texel contents must count as a change even though the draw calls are identical.
  ASSERT_TRUE(pTexture->WritePixels(0, 0, 2, 2, red));
  Frame(0xFF000000, draw);
  EXPECT_FALSE(Device().GetFrameStats().bSkipped);
  EXPECT_EQ(Pixel(15, 15), 0xFFFF0000u);

  // So is a moved quad.
  Frame(0xFF000000, [&] { Quad(11, 10, 20, 20, pTexture, 0xFFFFFFFF, KEDrawMode_Normal); });
  EXPECT_FALSE(Device().GetFrameStats().bSkipped);
  EXPECT_EQ(Pixel(10, 15), 0xFF000000u);
}

TEST_F(RendererTest, QuadsOfOneTextureShareADrawCall) {
  CKERenderer_Texture* pA = TextureOf("a.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  CKERenderer_Texture* pB = TextureOf("b.tga", 2, 2, std::vector<uint32_t>(4, 0xFFFFFFFFu));
  Frame(0xFF000000, [&] {
    for (int i = 0; i < 5; ++i) Quad(i * 10.0f, 0, 8, 8, pA, 0xFFFFFFFF, KEDrawMode_Normal);
    Quad(0, 20, 8, 8, pB, 0xFFFFFFFF, KEDrawMode_Normal);
    Quad(0, 40, 8, 8, pA, 0xFFFFFFFF, KEDrawMode_Additive);
  });
  // The five quads of pA share one call. pB needs a second call, and pA in additive mode a third,
  // so batches break when the texture or the mode changes.
  EXPECT_EQ(Device().GetFrameStats().nQuads, 7);
  EXPECT_EQ(Device().GetFrameStats().nDrawCalls, 3);
}

TEST(RendererDeviceTest, DrawingWithoutDeviceOrFrameDoesNothing) {
  CKERenderer_RenderSystem system;
  // Without CreateDevice no frame begins. Drawing, ending the frame and presenting are then
  // ignored, leaving the quad count at zero.
  EXPECT_FALSE(system.BeginFrame());
  system.GetDevice().DrawQuad(KERenderer_Rect{0, 0, 10, 10}, nullptr, KERenderer_SourceRect{},
                              0xFFFFFFFF, KEDrawMode_Untextured);
  system.EndFrame();
  system.Present(nullptr);
  EXPECT_EQ(system.GetDevice().GetFrameStats().nQuads, 0);
}

}  // namespace
}  // namespace renderer_test
