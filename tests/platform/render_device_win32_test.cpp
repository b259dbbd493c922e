// The Direct3D 9 drawing device through a lost device: a stand-in device
// between it and Wine's Direct3D reports the loss as the system would, and
// the real device refuses the reset while anything of the default pool is
// alive. After the reset the device draws again, into the window and into
// the target textures made before the loss.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/window.h"
#include "support/LosingDirect3D.h"
#include "support/PlainWindow.h"
#include "support/PlatformServices.h"

namespace platform {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Where the device draws: off-screen, or on a window it presents to.
enum class Surface { kOffscreen, kWindow };

const char* SurfaceName(Surface eSurface) {
  return eSurface == Surface::kWindow ? "Window" : "Offscreen";
}

// Two triangles covering a rectangle in one colour, textured over the whole
// texture when one is given.
std::vector<RenderVertex> Rect(float fX, float fY, float fW, float fH, uint32_t dwArgb) {
  const RenderVertex tl{fX, fY, 0, 0, dwArgb}, tr{fX + fW, fY, 1, 0, dwArgb};
  const RenderVertex bl{fX, fY + fH, 0, 1, dwArgb}, br{fX + fW, fY + fH, 1, 1, dwArgb};
  return {tl, tr, br, tl, br, bl};
}

class LostDeviceTest : public ::testing::TestWithParam<Surface> {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(Service::kRenderDevice);
    ASSERT_TRUE(m_Direct3D.Ready());
    if (GetParam() == Surface::kWindow) {
      m_pWindow = std::make_unique<PlainWindow>(Ws::kCaption | Ws::kVisible, 0, 0, kWidth, kHeight);
      m_hWnd = m_pWindow->Handle();
      ASSERT_NE(nullptr, m_hWnd);
    }
    std::string strError;
    m_pDevice = RenderDevice::Create(m_hWnd, kWidth, kHeight, &strError);
    ASSERT_NE(nullptr, m_pDevice) << strError;
    m_pLosing = m_Direct3D.LastDevice();
    ASSERT_NE(nullptr, m_pLosing);
    if (m_hWnd) TakeWindowExposed(m_hWnd);  // the first frame's own
  }

  void TearDown() override {
    m_pDevice.reset();
    m_pWindow.reset();
  }

  RenderDevice& Device() { return *m_pDevice; }
  LosingD3dDevice& Losing() { return *m_pLosing; }

  bool Fill(RenderTexture pTexture, float fX, float fY, float fW, float fH, uint32_t dwArgb) {
    const std::vector<RenderVertex> v = Rect(fX, fY, fW, fH, dwArgb);
    return Device().DrawTriangles(pTexture, BlendMode::kAlpha, v.data(), int(v.size()), nullptr, 0);
  }

  // A frame cleared to one colour with a rectangle drawn on it; false when
  // the device did not draw it.
  bool Frame(uint32_t dwClear, uint32_t dwRect) {
    const bool bDrawn = Device().SetTarget(nullptr) && Device().Clear(dwClear) &&
                        Fill(nullptr, 8, 8, 16, 16, dwRect);
    Device().Present();
    return bDrawn;
  }

  // 0xFFRRGGBB of one pixel of what the device draws into now; 0 when it
  // cannot be read.
  uint32_t Pixel(int nX, int nY) {
    std::vector<uint32_t> pixels;
    return Device().ReadPixels(nX, nY, 1, 1, &pixels) ? pixels[0] : 0u;
  }

  // Frames until the device draws again; how many were skipped, or -1 when
  // it stays lost for all nMost.
  int FramesUntilDrawn(int nMost, uint32_t dwClear, uint32_t dwRect) {
    for (int i = 0; i < nMost; ++i)
      if (Frame(dwClear, dwRect)) return i;
    return -1;
  }

  // The reset went through the real device, which took it.
  void ExpectCleanReset() {
    EXPECT_EQ(LosingD3dDevice::State::kWorking, Losing().GetState());
    EXPECT_EQ(0, Losing().RefusedResets()) << Losing().LastRefusal();
  }

  LosingDirect3D m_Direct3D;             // made before the device, gone after it
  LosingD3dDevice* m_pLosing = nullptr;  // kept alive by m_Direct3D
  std::unique_ptr<PlainWindow> m_pWindow;
  WindowHandle m_hWnd = nullptr;
  std::unique_ptr<RenderDevice> m_pDevice;
};

TEST_P(LostDeviceTest, DrawsAgainAfterTheReset) {
  ASSERT_TRUE(Frame(kRed, kGreen));
  EXPECT_EQ(kGreen, Pixel(10, 10));
  Losing().Lose(3);
  // The loss is seen when the frame begins; the device then waits while the
  // system says the device is lost, and resets it once it may.
  EXPECT_FALSE(Frame(kBlue, kRed));
  EXPECT_FALSE(Frame(kBlue, kRed));
  EXPECT_EQ(0, Losing().Resets());
  EXPECT_LE(0, FramesUntilDrawn(10, kBlue, kRed));
  EXPECT_EQ(1, Losing().Resets());
  ExpectCleanReset();
  EXPECT_EQ(kBlue, Pixel(40, 40));
  EXPECT_EQ(kRed, Pixel(10, 10));
  // The reset forgot the states every draw relies on: blending again.
  ASSERT_TRUE(Fill(nullptr, 30, 30, 8, 8, 0x80FFFFFFu));
  Device().Present();
  const uint32_t dwMixed = Pixel(32, 32);
  EXPECT_NEAR(0x80, int(dwMixed >> 16 & 0xFF), 2) << std::hex << dwMixed;
  EXPECT_NEAR(0xFF, int(dwMixed & 0xFF), 2) << std::hex << dwMixed;
}

// Calls on a lost device fail plainly, without touching the system's device
// again frame after frame.
TEST_P(LostDeviceTest, FramesWhileLostAreSkipped) {
  std::string strError;
  RenderTexture pTexture = Device().CreateTexture(8, 8, false, &strError);
  ASSERT_NE(nullptr, pTexture) << strError;
  ASSERT_TRUE(Frame(kRed, kGreen));
  Losing().Lose(1000);
  for (int i = 0; i < 20; ++i) {
    EXPECT_FALSE(Frame(kBlue, kRed)) << "frame " << i;
    int nWidth = -1, nHeight = -1;
    Device().OutputSize(&nWidth, &nHeight);
    EXPECT_EQ(0, nWidth);
    EXPECT_EQ(0, nHeight);
    EXPECT_FALSE(Device().KeepsPicture());
    EXPECT_EQ(0u, Pixel(0, 0));
    EXPECT_EQ(nullptr, Device().CreateTexture(8, 8, true));
    const std::vector<uint32_t> pixels(64, kBlue);
    EXPECT_FALSE(Device().UpdateTexture(pTexture, 0, 0, 8, 8, pixels.data(), 8));
    Device().PresentArea(0, 0, 8, 8);
  }
  EXPECT_EQ(1, Losing().CallsWhileLost());  // the one that found the loss
  EXPECT_EQ(0, Losing().Resets());
  EXPECT_NE(std::string::npos, RenderDevice::LastError().find("D3DERR_DEVICELOST"))
      << RenderDevice::LastError();
  Device().DestroyTexture(pTexture);
}

TEST_P(LostDeviceTest, FailedResetKeepsTheDeviceLostAndIsTriedAgain) {
  ASSERT_TRUE(Frame(kRed, kGreen));
  Losing().Lose(0);
  Losing().FailResets(3);
  EXPECT_FALSE(Frame(kBlue, kRed));  // finds the loss
  EXPECT_FALSE(Frame(kBlue, kRed));  // the first reset fails
  EXPECT_LE(1, Losing().Resets());
  EXPECT_NE(std::string::npos, RenderDevice::LastError().find("Reset"))
      << RenderDevice::LastError();
  EXPECT_LE(0, FramesUntilDrawn(10, kBlue, kRed));
  EXPECT_EQ(4, Losing().Resets());  // three refused, the fourth taken
  ExpectCleanReset();
  EXPECT_EQ(kBlue, Pixel(40, 40));
  EXPECT_EQ(kRed, Pixel(10, 10));
}

// The system would take the reset as soon as the loss is found, but what is
// left of the frame would then be drawn on a picture without its start and
// presented: the frame is skipped to its end.
TEST_P(LostDeviceTest, ResetWaitsForTheNextFrame) {
  ASSERT_TRUE(Frame(kRed, kGreen));
  Losing().Lose(0);
  EXPECT_FALSE(Device().Clear(kBlue));  // finds the loss
  EXPECT_FALSE(Fill(nullptr, 8, 8, 16, 16, kRed));
  EXPECT_FALSE(Device().SetTarget(nullptr));
  Device().Present();
  EXPECT_EQ(0, Losing().Resets());
  EXPECT_EQ(0, FramesUntilDrawn(5, kBlue, kRed));
  EXPECT_EQ(1, Losing().Resets());
  ExpectCleanReset();
  EXPECT_EQ(kBlue, Pixel(40, 40));
}

// Target textures live in the default pool: the device lets them go for the
// reset and makes them again, the same handles. Their pixels are gone (the
// owner draws them again); the managed textures keep theirs.
TEST_P(LostDeviceTest, TexturesMadeBeforeTheLossWorkAfterIt) {
  RenderTexture pTarget = Device().CreateTexture(32, 32, true);
  RenderTexture pPicture = Device().CreateTexture(4, 4, false);
  ASSERT_NE(nullptr, pTarget);
  ASSERT_NE(nullptr, pPicture);
  const std::vector<uint32_t> picture(16, 0xFF336699u);
  ASSERT_TRUE(Device().UpdateTexture(pPicture, 0, 0, 4, 4, picture.data(), 4));
  ASSERT_TRUE(Device().SetTarget(pTarget));
  ASSERT_TRUE(Device().Clear(kRed));
  ASSERT_TRUE(Frame(kBlue, kGreen));
  ASSERT_TRUE(Fill(pTarget, 30, 0, 32, 32, 0xFFFFFFFFu));
  Device().Present();
  EXPECT_EQ(kRed, Pixel(40, 10));

  Losing().Lose(0);
  ASSERT_EQ(1, FramesUntilDrawn(5, kBlue, kGreen));
  ExpectCleanReset();
  ASSERT_TRUE(Device().SetTarget(pTarget));
  ASSERT_TRUE(Device().Clear(kGreen));
  EXPECT_EQ(kGreen, Pixel(20, 20));  // read from the target itself
  const std::vector<uint32_t> red(16, kRed);
  ASSERT_TRUE(Device().UpdateTexture(pTarget, 0, 0, 4, 4, red.data(), 4));
  ASSERT_TRUE(Device().SetTarget(nullptr));
  ASSERT_TRUE(Fill(pTarget, 30, 0, 32, 32, 0xFFFFFFFFu));
  ASSERT_TRUE(Fill(pPicture, 0, 30, 4, 4, 0xFFFFFFFFu));
  Device().Present();
  EXPECT_EQ(kRed, Pixel(31, 1));
  EXPECT_EQ(kGreen, Pixel(40, 10));
  EXPECT_EQ(0xFF336699u, Pixel(1, 31));
  Device().DestroyTexture(pTarget);
  Device().DestroyTexture(pPicture);
}

// Lost in the middle of drawing into a target with another target on the
// texture stage: nothing of the default pool may stay bound for the reset.
TEST_P(LostDeviceTest, LostWhileDrawingIntoATarget) {
  RenderTexture pTarget = Device().CreateTexture(32, 32, true);
  RenderTexture pSource = Device().CreateTexture(8, 8, true);
  ASSERT_NE(nullptr, pTarget);
  ASSERT_NE(nullptr, pSource);
  ASSERT_TRUE(Device().SetTarget(pTarget));
  ASSERT_TRUE(Device().Clear(kRed));
  ASSERT_TRUE(Fill(pSource, 0, 0, 8, 8, 0xFFFFFFFFu));
  Device().Present();
  Losing().Lose(0);
  EXPECT_FALSE(Device().Clear(kRed));  // finds the loss, the target still drawn into
  Device().Present();
  EXPECT_EQ(0, FramesUntilDrawn(5, kBlue, kGreen));
  ExpectCleanReset();
  EXPECT_EQ(kBlue, Pixel(40, 40));
  EXPECT_EQ(kGreen, Pixel(10, 10));
  EXPECT_TRUE(Device().SetTarget(pTarget));
  EXPECT_TRUE(Device().Clear(kBlue));
  EXPECT_EQ(kBlue, Pixel(0, 0));
  Device().DestroyTexture(pTarget);
  Device().DestroyTexture(pSource);
}

// What only a device on a window does: presenting, and drawing in parts.
class LostWindowDeviceTest : public LostDeviceTest {};

TEST_P(LostWindowDeviceTest, NextFrameIsDrawnWholeAfterTheReset) {
  ASSERT_TRUE(Frame(kRed, kGreen));
  EXPECT_FALSE(TakeWindowExposed(m_hWnd));
  Losing().Lose(0);
  ASSERT_EQ(1, FramesUntilDrawn(5, kRed, kGreen));
  // What the window showed is gone with the back buffer's picture.
  EXPECT_TRUE(TakeWindowExposed(m_hWnd));
}

// A loss seen by presenting: the frame was drawn, the system would not show it.
TEST_P(LostWindowDeviceTest, LossSeenWhenPresenting) {
  ASSERT_TRUE(Device().Clear(kRed));
  Losing().Lose(0);
  Device().Present();
  EXPECT_EQ(1, Losing().CallsWhileLost());
  EXPECT_EQ(0, Losing().Resets());
  EXPECT_EQ(0, FramesUntilDrawn(5, kBlue, kGreen));
  ExpectCleanReset();
  EXPECT_EQ(kBlue, Pixel(40, 40));
}

INSTANTIATE_TEST_SUITE_P(Surfaces, LostDeviceTest,
                         ::testing::Values(Surface::kOffscreen, Surface::kWindow),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                           return std::string(SurfaceName(info.param));
                         });
INSTANTIATE_TEST_SUITE_P(Surfaces, LostWindowDeviceTest, ::testing::Values(Surface::kWindow),
                         [](const ::testing::TestParamInfo<Surface>& info) {
                           return std::string(SurfaceName(info.param));
                         });

}  // namespace
}  // namespace platform
