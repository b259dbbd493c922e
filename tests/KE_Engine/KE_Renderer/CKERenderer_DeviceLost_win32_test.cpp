// The renderer on a window through a lost Direct3D device (the test
// support's losing device in front of Wine's): frames while lost are
// skipped, and the first frame after the reset is drawn whole, its target
// texture drawn again, even when it equals the last one asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "platform/window.h"
#include "support/LosingDirect3D.h"
#include "support/PlainWindow.h"
#include "support/PlatformServices.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr uint32_t kClear = 0xFF203040u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

class RendererLostDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(platform::Service::kRenderDevice);
    ASSERT_TRUE(m_Direct3D.Ready());
    m_pWindow = std::make_unique<PlainWindow>(platform::Ws::kCaption | platform::Ws::kVisible, 0, 0,
                                              kWidth, kHeight);
    m_hWnd = m_pWindow->Handle();
    ASSERT_NE(nullptr, m_hWnd);
    m_pSystem = std::make_unique<CKERenderer_RenderSystem>();
    ASSERT_TRUE(m_pSystem->CreateDevice(m_hWnd, kWidth, kHeight));
    m_pLosing = m_Direct3D.LastDevice();
    ASSERT_NE(nullptr, m_pLosing);
  }

  void TearDown() override {
    m_pSystem.reset();
    m_pWindow.reset();
  }

  CKERenderer_Device& Device() { return m_pSystem->GetDevice(); }

  void Quad(float fX, float fY, float fW, float fH, uint32_t dwArgb) {
    Device().DrawQuad(KERenderer_Rect{fX, fY, fW, fH}, nullptr, KERenderer_SourceRect{}, dwArgb,
                      KEDrawMode_Untextured, 0.0f);
  }

  // A frame with a red square on the picture and a blue one drawn through
  // the target texture at nBlueX; false when the device could not begin it.
  bool Frame(float fBlueX) {
    Device().SetClearColour(kClear);
    if (!m_pSystem->BeginFrame()) return false;
    Quad(10, 10, 20, 20, kRed);
    Device().BeginTarget();
    Quad(fBlueX, 60, 20, 20, kBlue);
    Device().EndTargetAndDraw(255);
    m_pSystem->EndFrame();
    m_pSystem->Present(m_hWnd);
    return true;
  }

  uint32_t Pixel(int nX, int nY) {
    std::vector<uint32_t> pixels;
    return Device().ReadPixels(nX, nY, 1, 1, &pixels) ? pixels[0] : 0u;
  }

  void ExpectPicture(float fBlueX) {
    EXPECT_EQ(kRed, Pixel(15, 15));
    EXPECT_EQ(kBlue, Pixel(int(fBlueX) + 5, 65));
    EXPECT_EQ(kClear, Pixel(140, 100));
  }

  LosingDirect3D m_Direct3D;  // made before the device, gone after it
  std::unique_ptr<PlainWindow> m_pWindow;
  platform::WindowHandle m_hWnd = nullptr;
  std::unique_ptr<CKERenderer_RenderSystem> m_pSystem;
  LosingD3dDevice* m_pLosing = nullptr;
};

TEST_F(RendererLostDeviceTest, FirstFrameAfterTheResetIsDrawnWhole) {
  ASSERT_TRUE(Frame(50));
  ExpectPicture(50);
  ASSERT_TRUE(Frame(50));
  EXPECT_TRUE(Device().GetFrameStats().bSkipped);  // the same picture is not drawn again

  // The loss is found by the next frame that draws; the frames after it are
  // skipped while the device is lost.
  m_pLosing->Lose(4);
  ASSERT_TRUE(Frame(80));
  const int nDisplayLevel = CKEKernal_Log::Get().GetDisplayLevel();
  CKEKernal_Log::Get().SetDisplayLevel(WL_ERROR);
  testing::internal::CaptureStdout();
  int nSkipped = 0;
  while (!Frame(80) && nSkipped < 20) ++nSkipped;
  const std::string strLog = testing::internal::GetCapturedStdout();
  CKEKernal_Log::Get().SetDisplayLevel(nDisplayLevel);
  // The log names the loss, not a failure of some other kind.
  EXPECT_NE(std::string::npos, strLog.find("Begin scene failed - ErrorCode[D3DERR_DEVICELOST]"))
      << strLog;
  EXPECT_EQ(std::string::npos, strLog.find("ErrorCode[E_FAIL]")) << strLog;
  EXPECT_GT(nSkipped, 0);
  EXPECT_LT(nSkipped, 20);
  EXPECT_EQ(0, m_pLosing->RefusedResets()) << m_pLosing->LastRefusal();
  EXPECT_EQ(1, m_pLosing->Resets());
  // The frame equals the one the loss swallowed, yet the back buffer lost
  // its picture in the reset: it is drawn whole.
  EXPECT_FALSE(Device().GetFrameStats().bSkipped);
  EXPECT_FALSE(Device().GetFrameStats().bPartial);
  ExpectPicture(80);
}

}  // namespace
