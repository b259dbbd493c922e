#include "KE_Renderer/CKERenderer_ResourceManager.h"

#include <cstdio>
#include <filesystem>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "RendererFixture.h"

namespace renderer_test {
namespace {

std::vector<uint8_t> MakePng(int nWidth, int nHeight, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* pContext, void* pData, int nSize) {
        auto* pOut = static_cast<std::vector<uint8_t>*>(pContext);
        const auto* p = static_cast<const uint8_t*>(pData);
        pOut->insert(pOut->end(), p, p + nSize);
      },
      &out, nWidth, nHeight, 4, rgba.data(), nWidth * 4);
  return out;
}

using ResourceTest = RendererTest;

TEST_F(ResourceTest, PngAndTgaDecodeToArgb) {
  const std::vector<uint8_t> png = MakePng(2, 1, {0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x00, 0xFF});
  CKERenderer_Texture* pPng = Resources().GetTextureFromMemory("a.png", png.data(), png.size());
  ASSERT_NE(pPng, nullptr);
  int nPitch = 0;
  const uint32_t* pPixels = CKERenderer_ResourceManager::LockTexture(pPng, &nPitch);
  ASSERT_NE(pPixels, nullptr);
  EXPECT_EQ(nPitch, 2);
  EXPECT_EQ(pPixels[0], 0x44112233u);
  EXPECT_EQ(pPixels[1], 0xFFFF0000u);
  CKERenderer_ResourceManager::UnlockTexture(pPng);

  CKERenderer_Texture* pTga = TextureOf("b.tga", 1, 2, {0x80FF8040u, 0xFF000000u});
  ASSERT_NE(pTga, nullptr);
  int nWidth = 0, nHeight = 0;
  EXPECT_TRUE(CKERenderer_ResourceManager::GetTextureSize(pTga, &nWidth, &nHeight));
  EXPECT_EQ(nWidth, 1);
  EXPECT_EQ(nHeight, 2);
  EXPECT_EQ(CKERenderer_ResourceManager::LockTexture(pTga, &nPitch)[0], 0x80FF8040u);
}

TEST_F(ResourceTest, OneTexturePerPathKeptByReferences) {
  namespace fs = std::filesystem;
  fs::create_directories("renderer_test_files");
  const std::vector<uint8_t> tga = MakeTga(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  FILE* f = std::fopen("renderer_test_files/white.tga", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(tga.data(), 1, tga.size(), f);
  std::fclose(f);

  const size_t uBefore = Resources().GetTextureCount();
  CKERenderer_Texture* pFirst = Resources().GetTexture("renderer_test_files/white.tga");
  CKERenderer_Texture* pSecond = Resources().GetTexture("renderer_test_files/white.tga");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst, pSecond);
  EXPECT_EQ(Resources().GetTextureCount(), uBefore + 1);
  EXPECT_TRUE(CKERenderer_ResourceManager::IsTextureReady(pFirst));
  Resources().ReleaseTexture(pFirst);
  EXPECT_EQ(Resources().GetTextureCount(), uBefore + 1);
  Resources().ReleaseTexture(pSecond);
  EXPECT_EQ(Resources().GetTextureCount(), uBefore);
  fs::remove_all("renderer_test_files");
}

TEST_F(ResourceTest, BadTextureFilesGiveNoneAndTheNextFrameDraws) {
  std::vector<uint8_t> claimsHuge = MakeTga(1, 1, {0xFFFFFFFFu});
  claimsHuge[12] = 30000 & 0xFF;
  claimsHuge[13] = 30000 >> 8;
  claimsHuge[14] = 30000 & 0xFF;
  claimsHuge[15] = 30000 >> 8;
  std::vector<uint8_t> zeroSize = MakeTga(1, 1, {0xFFFFFFFFu});
  zeroSize[12] = zeroSize[13] = 0;
  std::vector<uint8_t> png = MakePng(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0x7F));
  png.resize(png.size() / 2);
  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  struct Case {
    const char* szName;
    std::vector<uint8_t> bytes;
  };
  for (const Case& c : {Case{"huge.tga", claimsHuge}, Case{"zero.tga", zeroSize},
                        Case{"cut.png", png}, Case{"text.tga", text}, Case{"empty.tga", {}}})
    EXPECT_EQ(Resources().GetTextureFromMemory(c.szName, c.bytes.data(), c.bytes.size()), nullptr)
        << c.szName;
  EXPECT_EQ(Resources().GetTexture("renderer_test_files/missing.tga"), nullptr);
  EXPECT_EQ(Resources().GetTexture(""), nullptr);

  // A TGA cut short is read no further than its bytes.
  std::vector<uint8_t> cutTga = MakeTga(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu));
  cutTga.resize(60);
  CKERenderer_Texture* pCut = Resources().GetTextureFromMemory("cut.tga", cutTga.data(), cutTga.size());
  if (pCut) Resources().ReleaseTexture(pCut);

  CKERenderer_Texture* pPlaceholder = Resources().GetPlaceholder();
  ASSERT_NE(pPlaceholder, nullptr);
  EXPECT_EQ(Resources().GetPlaceholder(), pPlaceholder);
  Frame(0xFF000000, [&] { Quad(0, 0, 8, 8, pPlaceholder, 0xFFFFFFFF, KEDrawMode_Normal); });
  EXPECT_EQ(Pixel(1, 1), 0xFFFF00FFu);
  EXPECT_EQ(Pixel(5, 1), 0xFF000000u);
}

TEST_F(ResourceTest, OwnTexturesAndTargetsByTheirLimits) {
  EXPECT_EQ(Resources().CreateTexture(0, 10), nullptr);
  EXPECT_EQ(Resources().CreateTexture(10, -1), nullptr);
  EXPECT_EQ(Resources().CreateTexture(CKERenderer_ResourceManager::kMaxTextureSide + 1, 1), nullptr);
  CKERenderer_Texture* pOwn = Resources().CreateTexture(3, 3);
  ASSERT_NE(pOwn, nullptr);
  EXPECT_NE(Resources().CreateTexture(3, 3), pOwn);  // not shared by an empty path
  // A target's pixels live on the device only: no lock.
  CKERenderer_Texture* pTarget = Resources().CreateTargetTexture(8, 8);
  ASSERT_NE(pTarget, nullptr);
  int nPitch = 0;
  EXPECT_EQ(CKERenderer_ResourceManager::LockTexture(pTarget, &nPitch), nullptr);
  EXPECT_EQ(CKERenderer_ResourceManager::LockTexture(nullptr, &nPitch), nullptr);
}

}  // namespace
}  // namespace renderer_test
