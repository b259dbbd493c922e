// The window tree drawn through the real renderer (software renderer on an
// off-screen surface) and read back pixel by pixel: clipping to the parent,
// painting order, window alpha and fades, and the alpha hit mask.
#include <string>
#include <vector>

#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_Engine/KE_Renderer/RendererFixture.h"
#include "KE_GUI/core/COrbDraw.h"
#include "KE_Renderer/CKERenderer_Device.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "KE_Renderer/CKERenderer_ResourceManager.h"
#include "platform/window.h"

namespace orbtest {
namespace {

constexpr uint32_t kBackground = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;

using renderer_test::Blue;
using renderer_test::Green;
using renderer_test::Red;

class WndRenderTest : public GuiTest, protected renderer_test::HeadlessRenderer {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(platform::Service::kRenderDevice);
    ASSERT_TRUE(CreateScreen(640, 520));
    Device().SetClearColour(kBackground);
    COrbDraw::SetRenderSystem(&System());
    GuiTest::SetUp();
  }
  void TearDown() override {
    GuiTest::TearDown();
    COrbDraw::SetRenderSystem(nullptr);
  }

  // A window whose normal background is one untextured piece of the colour
  // covering the window.
  ProbeWnd* Solid(const char* szName, int x, int y, int w, int h, uint32_t uColour,
                  COrbWnd* pParent = nullptr, uint32_t uStyle = 0) {
    ProbeWnd* p = Make(szName, x, y, w, h, pParent, uStyle);
    CImageSet* pSet = p->GetImageSet({1, IMG_NORMAL});
    pSet->Clear();
    pSet->SetPiece(0, "", OrbRectF{0, 0, float(w), float(h)}, 0, 0, uColour, 0);
    return p;
  }

  // A texture known to the renderer under the name, so image pieces can ask
  // for it by that name.
  void AddTexture(const char* szName, int nWidth, int nHeight,
                  const std::vector<uint32_t>& pixels) {
    ASSERT_NE(TextureOf(szName, nWidth, nHeight, pixels), nullptr);
  }

  void Frame() {
    ASSERT_TRUE(System().BeginFrame());
    root->Render();
    System().EndFrame();
    System().Present(nullptr);
  }

  // The colour of a pixel, without its alpha.
  uint32_t Pixel(int x, int y) { return HeadlessRenderer::Pixel(x, y) & 0xFFFFFFu; }
};

// ---- clipping -------------------------------------------------------------------

struct ClipCase {
  const char* szName;
  uint32_t uChildStyle;
  int x, y;
  uint32_t uExpected;
};

class ClipTest : public WndRenderTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipTest, ChildOverhangingItsParent) {
  const ClipCase& c = GetParam();
  // Parent 100..200 x 100..200; the child 150..250 x 150..250 hangs out at
  // the right and bottom.
  ProbeWnd* pParent = Solid("parent", 100, 100, 100, 100, kRed);
  Solid("child", 50, 50, 100, 100, kGreen, pParent, c.uChildStyle);
  Frame();
  EXPECT_EQ(Pixel(c.x, c.y), c.uExpected & 0xFFFFFFu) << c.szName;
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, ClipTest,
    ::testing::Values(
        ClipCase{"clipped inside both", WS_ORB_CLIP_TO_PARENT, 175, 175, kGreen},
        ClipCase{"clipped beyond the right edge", WS_ORB_CLIP_TO_PARENT, 200, 175, kBackground},
        ClipCase{"clipped beyond the bottom edge", WS_ORB_CLIP_TO_PARENT, 175, 200, kBackground},
        ClipCase{"clipped last column inside", WS_ORB_CLIP_TO_PARENT, 199, 199, kGreen},
        ClipCase{"clipped parent still shows", WS_ORB_CLIP_TO_PARENT, 120, 120, kRed},
        ClipCase{"unclipped overhang", 0, 220, 220, kGreen},
        ClipCase{"unclipped inside", 0, 175, 175, kGreen}),
    [](const ::testing::TestParamInfo<ClipCase>& info) {
      std::string s = info.param.szName;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

// A clipped piece shows the part of its texture that lies inside the parent,
// not the texture squeezed into the smaller rectangle.
TEST_F(WndRenderTest, ClippedTextureKeepsItsTexelsInPlace) {
  // 40 x 40 texture: left half blue, right half yellow.
  std::vector<uint32_t> pixels(40 * 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) pixels[y * 40 + x] = x < 20 ? kBlue : kYellow;
  AddTexture("halves.tga", 40, 40, pixels);
  ProbeWnd* pParent = Solid("parent", 100, 100, 30, 40, kRed);
  ProbeWnd* pChild = Make("child", 0, 0, 40, 40, pParent, WS_ORB_CLIP_TO_PARENT);
  CImageSet* pSet = pChild->GetImageSet({1, IMG_NORMAL});
  pSet->Clear();
  ASSERT_TRUE(pSet->SetPiece(0, "halves.tga", OrbRectF{0, 0, 40, 40}, 0, 0, kPieceNoTint, 0));
  Frame();
  EXPECT_EQ(Pixel(105, 110), kBlue & 0xFFFFFFu);
  EXPECT_EQ(Pixel(119, 110), kBlue & 0xFFFFFFu);
  EXPECT_EQ(Pixel(120, 110), kYellow & 0xFFFFFFu);
  EXPECT_EQ(Pixel(129, 110), kYellow & 0xFFFFFFu);
  EXPECT_EQ(Pixel(130, 110), kBackground & 0xFFFFFFu);
}

// ---- painting order -----------------------------------------------------------

// Three overlapping root children A, B, C at 100 + 20 i; the pixel at
// (150, 150) lies in all three and shows the one painted last.
struct OrderCase {
  const char* szName;
  uint32_t uStyleA, uStyleB, uStyleC;
  uint32_t uLayerA, uLayerB, uLayerC;
  int nBringToTop;  // index of the window brought to the top after creation, -1: none
  uint32_t uExpected;
};

class PaintOrderTest : public WndRenderTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PaintOrderTest, OverlapShowsTheTopWindow) {
  const OrderCase& c = GetParam();
  ProbeWnd* pA = Solid("A", 100, 100, 80, 80, kRed, nullptr, c.uStyleA);
  pA->SetLayer(c.uLayerA);
  ProbeWnd* pB = Solid("B", 120, 120, 80, 80, kGreen, nullptr, c.uStyleB);
  pB->SetLayer(c.uLayerB);
  ProbeWnd* pC = Solid("C", 140, 140, 80, 80, kBlue, nullptr, c.uStyleC);
  pC->SetLayer(c.uLayerC);
  ProbeWnd* all[] = {pA, pB, pC};
  if (c.nBringToTop >= 0) all[c.nBringToTop]->BringToTop();
  Frame();
  EXPECT_EQ(Pixel(150, 150), c.uExpected & 0xFFFFFFu) << c.szName << " order " << Order(root.get());
}

INSTANTIATE_TEST_SUITE_P(
    Pixels, PaintOrderTest,
    ::testing::Values(
        OrderCase{"newest on top", 0, 0, 0, 0, 0, 0, -1, kBlue},
        OrderCase{"brought to top", 0, 0, 0, 0, 0, 0, 0, kRed},
        OrderCase{"top group stays above", WS_ORB_TOP_GROUP, 0, 0, 0, 0, 0, 2, kRed},
        OrderCase{"bottom group stays below", 0, 0, WS_ORB_BOTTOM_GROUP, 0, 0, 0, 2, kGreen},
        OrderCase{"higher layer stays above", 0, 0, 0, 0, 5, 0, 2, kGreen},
        OrderCase{"popup above top group", WS_ORB_TOP_GROUP, WS_ORB_POPUP, 0, 0, 0, 0, 0, kGreen}),
    [](const ::testing::TestParamInfo<OrderCase>& info) {
      std::string s = info.param.szName;
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(WndRenderTest, ChildrenPaintOverTheirParentAndHiddenOnesNotAtAll) {
  ProbeWnd* pParent = Solid("parent", 100, 100, 100, 100, kRed);
  ProbeWnd* pFirst = Solid("first", 10, 10, 40, 40, kGreen, pParent);
  ProbeWnd* pSecond = Solid("second", 30, 30, 40, 40, kBlue, pParent);
  // A sibling of the parent created before it lies below it and stays hidden
  // under it where they overlap.
  Frame();
  EXPECT_EQ(Pixel(105, 105), kRed & 0xFFFFFFu);
  EXPECT_EQ(Pixel(115, 115), kGreen & 0xFFFFFFu);
  EXPECT_EQ(Pixel(140, 140), kBlue & 0xFFFFFFu);  // the newer child is on top
  pFirst->BringToTop();
  Frame();
  EXPECT_EQ(Pixel(140, 140), kGreen & 0xFFFFFFu);
  pFirst->ShowWnd(false);
  Frame();
  EXPECT_EQ(Pixel(115, 115), kRed & 0xFFFFFFu);
  EXPECT_EQ(Pixel(140, 140), kBlue & 0xFFFFFFu);
  pParent->ShowWnd(false);
  Frame();
  EXPECT_EQ(Pixel(140, 140), kBackground & 0xFFFFFFu);
  (void)pSecond;
}

// ---- alpha and fades ------------------------------------------------------------

TEST_F(WndRenderTest, WindowAlphaScalesItsPieces) {
  ProbeWnd* pWnd = Solid("half", 100, 100, 50, 50, kRed);
  pWnd->SetAlpha(0.5f);
  Frame();
  const uint32_t p = Pixel(120, 120);
  EXPECT_NEAR(Red(p), 128, 2);
  EXPECT_EQ(Green(p), 0);
  EXPECT_EQ(Blue(p), 0);
}

// A fading window draws itself and its children into the off-screen target;
// the target then lies over the screen at the fade's alpha, so the children
// fade with it and a later sibling does not.
TEST_F(WndRenderTest, FadeBlendsTheWindowAndItsChildrenOverTheScreen) {
  Solid("under", 0, 0, 640, 520, kBlue);
  ProbeWnd* pFading = Solid("fading", 100, 100, 100, 100, kRed);
  Solid("inner", 50, 50, 20, 20, kGreen, pFading);
  Solid("later", 300, 100, 50, 50, kYellow);
  pFading->SetFade(0.5f);
  Frame();
  const uint32_t body = Pixel(120, 120);
  EXPECT_NEAR(Red(body), 127, 3);
  EXPECT_NEAR(Blue(body), 128, 3);
  const uint32_t inner = Pixel(155, 155);
  EXPECT_NEAR(Green(inner), 127, 3);
  EXPECT_NEAR(Blue(inner), 128, 3);
  EXPECT_EQ(Pixel(320, 120), kYellow & 0xFFFFFFu);
  // Outside the fading window the screen stays as it was.
  EXPECT_EQ(Pixel(50, 50), kBlue & 0xFFFFFFu);

  pFading->SetFade(0.f);
  Frame();
  EXPECT_EQ(Pixel(120, 120), kRed & 0xFFFFFFu);
}

// ---- alpha hit mask ---------------------------------------------------------------

// A 40 x 40 window whose picture is opaque only in its right half, above a
// plain window: presses on the transparent half reach the window below. Both
// sit in one panel, so a press (which brings the top-level window to the
// top) leaves their order alone.
class HitMaskTest : public WndRenderTest {
 protected:
  void SetUp() override {
    WndRenderTest::SetUp();
    if (IsSkipped()) return;
    std::vector<uint32_t> pixels(40 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) pixels[y * 40 + x] = x < 20 ? 0x00FFFFFFu : kYellow;
    AddTexture("masked.tga", 40, 40, pixels);
    ProbeWnd* pPanel = Solid("panel", 0, 0, 640, 520, kBackground);
    pUnder = Solid("under", 100, 100, 40, 40, kBlue, pPanel);
    pMasked = Make("masked", 100, 100, 40, 40, pPanel);
    CImageSet* pSet = pMasked->GetImageSet({1, IMG_NORMAL});
    pSet->Clear();
    ASSERT_TRUE(pSet->SetPiece(0, "masked.tga", OrbRectF{0, 0, 40, 40}, 0, 0, kPieceNoTint, 0));
  }

  ProbeWnd* pUnder = nullptr;
  ProbeWnd* pMasked = nullptr;
};

TEST_F(HitMaskTest, TransparentPixelsLetPressesThrough) {
  pMasked->SetStyle(WS_ORB_HIT_MASK);
  struct Case {
    int x, y;
    const char* szTarget;
  } cases[] = {{105, 110, "under"}, {119, 139, "under"}, {120, 110, "masked"}, {139, 100, "masked"}};
  for (const Case& c : cases) {
    journal.clear();
    Mouse(platform::Msg::kLButtonDown, c.x, c.y, platform::Mk::kLButton);
    Mouse(platform::Msg::kLButtonUp, c.x, c.y);
    ASSERT_FALSE(journal.empty()) << c.x << "," << c.y;
    EXPECT_EQ(journal.front().rfind(std::string("ldown ") + c.szTarget + " ", 0), 0u)
        << c.x << "," << c.y << ": " << journal.front();
  }
  // The wheel ignores the mask.
  EXPECT_TRUE(pMasked->HitTest(105, 110, true));
  EXPECT_FALSE(pMasked->HitTest(105, 110, false));
  // The picture itself: the transparent half shows the window below.
  Frame();
  EXPECT_EQ(Pixel(105, 110), kBlue & 0xFFFFFFu);
  EXPECT_EQ(Pixel(125, 110), kYellow & 0xFFFFFFu);
}

// The mask follows the picture pixel for pixel, also in the last, partly
// used byte of rows whose width is not a multiple of 8.
TEST_F(HitMaskTest, MaskFollowsEveryPixelOfAnOddWidth) {
  const int nWidth = 13, nHeight = 3;
  auto bOpaque = [](int x, int y) { return (x * 7 + y * 3) % 4 != 0; };
  std::vector<uint32_t> pixels;
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) pixels.push_back(bOpaque(x, y) ? 0x01FFFFFFu : 0x00FFFFFFu);
  AddTexture("odd.tga", nWidth, nHeight, pixels);
  ProbeWnd* pOdd = Make("odd", 300, 300, nWidth, nHeight);
  CImageSet* pSet = pOdd->GetImageSet({1, IMG_NORMAL});
  pSet->Clear();
  ASSERT_TRUE(pSet->SetPiece(0, "odd.tga", OrbRectF{0, 0, float(nWidth), float(nHeight)}, 0, 0,
                             kPieceNoTint, 0));
  pOdd->SetStyle(WS_ORB_HIT_MASK);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x)
      EXPECT_EQ(pOdd->HitTest(300 + x, 300 + y), bOpaque(x, y)) << x << "," << y;
}

TEST_F(HitMaskTest, WithoutTheStyleBitTheWholeRectangleHits) {
  pMasked->SetStyle(0);
  EXPECT_TRUE(pMasked->HitTest(105, 110));
  journal.clear();
  Mouse(platform::Msg::kLButtonDown, 105, 110, platform::Mk::kLButton);
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.front(), "ldown masked 5,10");
}

}  // namespace
}  // namespace orbtest
