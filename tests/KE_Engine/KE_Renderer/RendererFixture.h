// A headless renderer (software renderer on an off-screen surface) with the
// helpers the drawing tests share: reading pixels back, building image files
// in memory and loading the system's fonts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "support/PlatformServices.h"
#include "support/TgaBytes.h"

namespace renderer_test {

constexpr int kScreenWidth = 160;
constexpr int kScreenHeight = 120;

inline const char* HeiFontPath() { return "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"; }
inline const char* KaiFontPath() { return "/usr/share/fonts/truetype/arphic/ukai.ttc"; }

inline std::vector<uint8_t> ReadHostFile(const char* szPath) {
  std::ifstream in(szPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int Red(uint32_t p) { return (p >> 16) & 0xFF; }
inline int Green(uint32_t p) { return (p >> 8) & 0xFF; }
inline int Blue(uint32_t p) { return p & 0xFF; }

// A render system on a headless device of a chosen size, with the helpers to
// give it textures and fonts and to read its pixels back: the drawing tests
// of the renderer and of the windows draw on it.
class HeadlessRenderer {
 public:
  // False when the device cannot be made.
  bool CreateScreen(int nWidth, int nHeight) {
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    return m_System.CreateDevice(nullptr, nWidth, nHeight);
  }

  CKERenderer_RenderSystem& System() { return m_System; }
  CKERenderer_Device& Device() { return m_System.GetDevice(); }
  CKERenderer_ResourceManager& Resources() { return m_System.GetResourceManager(); }
  CKERenderer_FontManager& Fonts() { return m_System.GetFontManager(); }

  CKERenderer_Texture* TextureOf(const char* szName, int nWidth, int nHeight,
                                 const std::vector<uint32_t>& pixels) {
    const std::vector<uint8_t> tga = MakeTga(nWidth, nHeight, pixels);
    return Resources().GetTextureFromMemory(szName, tga.data(), tga.size());
  }

  CKERenderer_FontFace* Face(const char* szPath, int nPixelSize) {
    const std::vector<uint8_t> bytes = ReadHostFile(szPath);
    return Fonts().CreateFontFaceFromMemory(szPath, bytes.data(), bytes.size(), nPixelSize);
  }

  // 0xAARRGGBB of one pixel of the last presented frame.
  uint32_t Pixel(int nX, int nY) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(Device().ReadPixels(nX, nY, 1, 1, &pixels));
    return pixels.empty() ? 0 : pixels[0];
  }

  std::vector<uint32_t> Screen() {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(Device().ReadPixels(0, 0, m_nWidth, m_nHeight, &pixels));
    return pixels;
  }

 private:
  CKERenderer_RenderSystem m_System;
  int m_nWidth = 0;
  int m_nHeight = 0;
};

class RendererTest : public ::testing::Test, protected HeadlessRenderer {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(platform::Service::kRenderDevice);
    ASSERT_TRUE(CreateScreen(kScreenWidth, kScreenHeight));
  }

  // One frame cleared to the colour, drawn by the function, ended.
  template <typename Draw>
  void Frame(uint32_t dwClear, Draw draw) {
    Device().SetClearColour(dwClear);
    ASSERT_TRUE(System().BeginFrame());
    draw();
    System().EndFrame();
    System().Present(nullptr);
  }

  void Quad(float fX, float fY, float fW, float fH, CKERenderer_Texture* pTexture,
            uint32_t dwColour, int nMode, float fAngle = 0.0f) {
    KERenderer_SourceRect source;
    if (pTexture) source = {0, 0, float(pTexture->GetWidth()), float(pTexture->GetHeight())};
    Device().DrawQuad(KERenderer_Rect{fX, fY, fW, fH}, pTexture, source, dwColour, nMode, fAngle);
  }
};

}  // namespace renderer_test
