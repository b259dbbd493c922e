/*
 * Tests that the resource manager decodes PNG and many TGA kinds into ARGB textures, and that a
 * data file and the same bytes in memory give the same pixels. It keeps one texture per path,
 * counted by references, and refuses damaged files and out-of-range sizes. A glyph atlas keeps
 * later writes visible on every device. The helpers build image bytes in memory, a PNG through
 * stb_image_write and TGAs from header fields and stored pixels. They write those bytes to files
 * in a temporary folder and read a texture back row by row through its lock and pitch.
 */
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
#include "support/TempFolder.h"

namespace renderer_test {
namespace {

// stb_image_write hands the encoded file to the callback in one or more chunks; each call appends
// its chunk to out, so out holds the whole PNG when the call returns. The source rows are nWidth *
// 4 bytes apart.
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

// A TGA of any kind from its parts: image type, bits a pixel, descriptor
// byte, size, ID field and the pixel bytes as stored.
std::vector<uint8_t> TgaOf(uint8_t uType, uint8_t uBits, uint8_t uDescriptor, int nWidth,
                           int nHeight, const std::vector<uint8_t>& id,
                           const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(18, 0);
  // TGA header layout: byte 0 is the ID length, byte 2 the image type, bytes 12–15 the width and
  // height as little-endian 16-bit values, byte 16 the bits per pixel and byte 17 the descriptor.
  // Width 300, for example, is stored as 0x2C, 0x01.
  out[0] = static_cast<uint8_t>(id.size());
  out[2] = uType;
  out[12] = nWidth & 0xFF;
  out[13] = (nWidth >> 8) & 0xFF;
  out[14] = nHeight & 0xFF;
  out[15] = (nHeight >> 8) & 0xFF;
  out[16] = uBits;
  out[17] = uDescriptor;
  out.insert(out.end(), id.begin(), id.end());
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// Pixels (top row first) as a TGA stores them: B, G, R (, A), rows from the
// top or from the bottom; bRunPackets puts each row in one raw packet of a
// run-length coded file.
std::vector<uint8_t> StoredPixels(const std::vector<uint32_t>& pixels, int nWidth, bool bBottomUp,
                                  int nBytesPerPixel, bool bRunPackets = false) {
  // The height follows from the pixel count: 6 pixels at width 3 give 2 rows.
  const int nHeight = static_cast<int>(pixels.size()) / nWidth;
  std::vector<uint8_t> out;
  for (int row = 0; row < nHeight; ++row) {
    // Bottom-up storage writes the last picture row first.
    const int y = bBottomUp ? nHeight - 1 - row : row;
    // A packet byte of nWidth - 1 with its top bit clear marks a raw packet of nWidth pixels. This
    // layout only works for widths up to 128.
    if (bRunPackets) out.push_back(static_cast<uint8_t>(nWidth - 1));
    for (int x = 0; x < nWidth; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y) * nWidth + x];
      // The low bytes of 0xAARRGGBB come out first, so 0xFF112233 is stored as 33 22 11 FF; with 3
      // bytes per pixel the alpha byte is left out.
      for (int i = 0; i < nBytesPerPixel; ++i) out.push_back((p >> (8 * i)) & 0xFF);
    }
  }
  return out;
}

void WriteBytes(const std::string& strPath, const std::vector<uint8_t>& bytes) {
  WriteTestFile(strPath, std::string(bytes.begin(), bytes.end()));
}

std::vector<uint32_t> PixelsOf(CKERenderer_Texture* pTexture) {
  int nPitch = 0, nWidth = 0, nHeight = 0;
  // Copies nWidth pixels per row and steps by the pitch, counted in pixels, so any row padding is
  // skipped. A texture that cannot be locked gives an empty vector.
  const uint32_t* p = CKERenderer_ResourceManager::LockTexture(pTexture, &nPitch);
  CKERenderer_ResourceManager::GetTextureSize(pTexture, &nWidth, &nHeight);
  std::vector<uint32_t> out;
  for (int y = 0; p && y < nHeight; ++y)
    out.insert(out.end(), p + static_cast<size_t>(y) * nPitch,
               p + static_cast<size_t>(y) * nPitch + nWidth);
  return out;
}

using ResourceTest = RendererTest;

// Every TGA kind gives the same pixels from a data file as from memory: the
// raw 32-bit kinds (read straight into the texture) and the kinds the
// general decoder handles.
TEST_F(ResourceTest, TgaKindsGiveTheirPixelsFromFileAndMemory) {
  const int nWidth = 3;
  const std::vector<uint32_t> argb = {0xFF112233u, 0x80445566u, 0x00778899u,
                                      0xFFAABBCCu, 0x01020304u, 0xFEDCBA98u};
  // A 24-bit file stores no alpha, so its pixels are expected to come back fully opaque.
  std::vector<uint32_t> opaque = argb;
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  // The TGA 2.0 footer: zero extension and developer offsets, then the signature. The loader must
  // ignore these trailing bytes.
  const std::vector<uint8_t> footer = {0,   0,   0,   0,   0,   0,   0,   0,   'T',
                                       'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O', 'N',
                                       '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
  std::vector<uint8_t> withFooter =
      TgaOf(2, 32, 0x28, nWidth, 2, {}, StoredPixels(argb, nWidth, false, 4));
  withFooter.insert(withFooter.end(), footer.begin(), footer.end());
  struct Case {
    const char* szName;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> expected;
  };
  // Descriptor 0x28 means rows are stored top first and there are 8 alpha bits; 0x08 means bottom
  // first. 0x38 also sets the right-to-left bit, yet the expected pixels are unchanged. Type 2 is
  // uncompressed truecolour and type 10 is run-length coded.
  const Case cases[] = {
      {"top_first.tga", TgaOf(2, 32, 0x28, nWidth, 2, {}, StoredPixels(argb, nWidth, false, 4)),
       argb},
      {"bottom_first.tga", TgaOf(2, 32, 0x08, nWidth, 2, {}, StoredPixels(argb, nWidth, true, 4)),
       argb},
      {"with_id.tga",
       TgaOf(2, 32, 0x28, nWidth, 2, {'k', 'o', 'r', 'u', '!'},
             StoredPixels(argb, nWidth, false, 4)),
       argb},
      {"with_footer.tga", withFooter, argb},
      {"right_to_left_bit.tga",
       TgaOf(2, 32, 0x38, nWidth, 2, {}, StoredPixels(argb, nWidth, false, 4)), argb},
      {"one_row.tga", TgaOf(2, 32, 0x08, 6, 1, {}, StoredPixels(argb, 6, true, 4)), argb},
      {"24_bit.tga", TgaOf(2, 24, 0x00, nWidth, 2, {}, StoredPixels(argb, nWidth, true, 3)),
       opaque},
      {"run_length.tga",
       TgaOf(10, 32, 0x28, nWidth, 2, {}, StoredPixels(argb, nWidth, false, 4, true)), argb},
  };
  TempFolder folder("tga_kinds");
  folder.Enter();
  for (const Case& c : cases) {
    WriteBytes(c.szName, c.bytes);
    CKERenderer_Texture* pFromFile = Resources().GetTexture(c.szName);
    // A separate name keeps the memory load from being answered by the texture the file load just
    // registered under the same path.
    const std::string strMemoryName = std::string("memory/") + c.szName;
    CKERenderer_Texture* pFromMemory =
        Resources().GetTextureFromMemory(strMemoryName.c_str(), c.bytes.data(), c.bytes.size());
    ASSERT_NE(pFromFile, nullptr) << c.szName;
    ASSERT_NE(pFromMemory, nullptr) << c.szName;
    EXPECT_EQ(PixelsOf(pFromFile), c.expected) << c.szName;
    EXPECT_EQ(PixelsOf(pFromMemory), c.expected) << c.szName;
    // What the device shows is what the texture holds.
    Frame(0xFF000000, [&] {
      Quad(0, 0, float(pFromFile->GetWidth()), float(pFromFile->GetHeight()), pFromFile, 0xFFFFFFFF,
           KEDrawMode_Normal);
    });
    // Only an opaque first pixel is compared on screen, because a translucent one would be blended
    // with the black clear colour.
    if (c.expected[0] >> 24 == 0xFF) {
      EXPECT_EQ(Pixel(0, 0), c.expected[0]) << c.szName;
    }
    // Both loads are released on every pass, so every case loads its own texture.
    Resources().ReleaseTexture(pFromFile);
    Resources().ReleaseTexture(pFromMemory);
  }
}

TEST_F(ResourceTest, PngAndTgaDecodeToArgb) {
  // RGBA bytes 11 22 33 44 become 0x44112233, with alpha moved to the top byte.
  const std::vector<uint8_t> png = MakePng(2, 1, {0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x00, 0xFF});
  CKERenderer_Texture* pPng = Resources().GetTextureFromMemory("a.png", png.data(), png.size());
  ASSERT_NE(pPng, nullptr);
  int nPitch = 0;
  const uint32_t* pPixels = CKERenderer_ResourceManager::LockTexture(pPng, &nPitch);
  ASSERT_NE(pPixels, nullptr);
  // The pitch is counted in pixels, so a 2-pixel row gives 2.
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
  // Sixteen white pixels, written to a real file so that GetTexture reads it from disk.
  const std::vector<uint8_t> tga = MakeTga(4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu));
  FILE* f = std::fopen("renderer_test_files/white.tga", "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(tga.data(), 1, tga.size(), f);
  std::fclose(f);

  // The count is compared with its value before the loads, so textures the system already holds do
  // not matter.
  const size_t uBefore = Resources().GetTextureCount();
  CKERenderer_Texture* pFirst = Resources().GetTexture("renderer_test_files/white.tga");
  CKERenderer_Texture* pSecond = Resources().GetTexture("renderer_test_files/white.tga");
  ASSERT_NE(pFirst, nullptr);
  EXPECT_EQ(pFirst, pSecond);
  EXPECT_EQ(Resources().GetTextureCount(), uBefore + 1);
  EXPECT_TRUE(CKERenderer_ResourceManager::IsTextureReady(pFirst));
  // The first release only drops a reference: the texture stays registered until the second
  // release.
  Resources().ReleaseTexture(pFirst);
  EXPECT_EQ(Resources().GetTextureCount(), uBefore + 1);
  Resources().ReleaseTexture(pSecond);
  EXPECT_EQ(Resources().GetTextureCount(), uBefore);
  fs::remove_all("renderer_test_files");
}

TEST_F(ResourceTest, BadTextureFilesGiveNoneAndTheNextFrameDraws) {
  // The header claims 30000 × 30000 (bytes 0x30, 0x75), while the body holds a single pixel.
  std::vector<uint8_t> claimsHuge = MakeTga(1, 1, {0xFFFFFFFFu});
  claimsHuge[12] = 30000 & 0xFF;
  claimsHuge[13] = 30000 >> 8;
  claimsHuge[14] = 30000 & 0xFF;
  claimsHuge[15] = 30000 >> 8;
  std::vector<uint8_t> zeroSize = MakeTga(1, 1, {0xFFFFFFFFu});
  // Zero width with a height of 1.
  zeroSize[12] = zeroSize[13] = 0;
  std::vector<uint8_t> png = MakePng(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0x7F));
  // Half a PNG, cut somewhere inside its compressed data.
  png.resize(png.size() / 2);
  const std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  struct Case {
    const char* szName;
    std::vector<uint8_t> bytes;
  };
  // A TGA cut short inside its pixels or inside its header: no texture of
  // pixels that were never in the file.
  std::vector<uint8_t> cutTga = MakeTga(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu));
  // 60 bytes falls far short of the 16 × 16 pixels the header announces.
  cutTga.resize(60);
  std::vector<uint8_t> lastRowShort = MakeTga(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFFu));
  // Only the last byte of the last row is missing.
  lastRowShort.pop_back();
  std::vector<uint8_t> headerOnly = MakeTga(4, 4, {});
  // 12 bytes ends before the width field at offset 12.
  headerOnly.resize(12);
  TempFolder folder("bad_textures");
  folder.Enter();
  for (const Case& c :
       {Case{"huge.tga", claimsHuge}, Case{"zero.tga", zeroSize}, Case{"cut.png", png},
        Case{"text.tga", text}, Case{"empty.tga", {}}, Case{"cut.tga", cutTga},
        Case{"last_row_short.tga", lastRowShort}, Case{"header_only.tga", headerOnly}}) {
    // Every bad case must fail both from memory and from a file, so neither load path can build a
    // texture from bytes that are not there.
    EXPECT_EQ(Resources().GetTextureFromMemory(c.szName, c.bytes.data(), c.bytes.size()), nullptr)
        << c.szName;
    const std::string strFile = std::string("file_") + c.szName;
    WriteBytes(strFile, c.bytes);
    EXPECT_EQ(Resources().GetTexture(strFile.c_str()), nullptr) << strFile;
  }
  EXPECT_EQ(Resources().GetTexture("renderer_test_files/missing.tga"), nullptr);
  EXPECT_EQ(Resources().GetTexture(""), nullptr);

  // The placeholder is made once and shared: the second call returns the same pointer. Drawn at 8
  // × 8, it is expected to show magenta at (1, 1) and black at (5, 1).
  CKERenderer_Texture* pPlaceholder = Resources().GetPlaceholder();
  ASSERT_NE(pPlaceholder, nullptr);
  EXPECT_EQ(Resources().GetPlaceholder(), pPlaceholder);
  Frame(0xFF000000, [&] { Quad(0, 0, 8, 8, pPlaceholder, 0xFFFFFFFF, KEDrawMode_Normal); });
  EXPECT_EQ(Pixel(1, 1), 0xFFFF00FFu);
  EXPECT_EQ(Pixel(5, 1), 0xFF000000u);
}

// A glyph atlas starts transparent; what is written into it shows on the
// device it is drawn on, and on a device it is drawn on later.
TEST_F(ResourceTest, AtlasShowsWhatWasWrittenOnEveryDevice) {
  // A side of zero, a negative side and one past kMaxTextureSide are all refused.
  for (int nSide : {0, -1, CKERenderer_ResourceManager::kMaxTextureSide + 1})
    EXPECT_EQ(Resources().CreateAtlasTexture(nSide, 4), nullptr) << nSide;
  CKERenderer_Texture* pAtlas = Resources().CreateAtlasTexture(16, 16);
  ASSERT_NE(pAtlas, nullptr);
  // A new atlas holds only zero pixels, which are fully transparent.
  EXPECT_EQ(PixelsOf(pAtlas), std::vector<uint32_t>(256, 0u));

  const std::vector<uint32_t> red(4, 0xFFFF0000u), green(4, 0xFF00FF00u);
  // Draws the 2 × 2 texels that start at (fTexel, fTexel) onto the screen at (fX, 0).
  auto drawBlock = [](HeadlessRenderer& renderer, CKERenderer_Texture* pTexture, float fX,
                      float fTexel) {
    renderer.Device().DrawQuad(KERenderer_Rect{fX, 0, 2, 2}, pTexture,
                               KERenderer_SourceRect{fTexel, fTexel, fTexel + 2, fTexel + 2},
                               0xFFFFFFFFu, KEDrawMode_Normal, 0.f);
  };
  // Red goes into texels 4..5 before the atlas has ever been drawn.
  ASSERT_TRUE(pAtlas->WriteFreshPixels(4, 4, 2, 2, red.data()));
  Frame(0xFF000000, [&] { drawBlock(*this, pAtlas, 0, 4); });
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  // Written after the device copy was made.
  ASSERT_TRUE(pAtlas->WriteFreshPixels(10, 10, 2, 2, green.data()));
  Frame(0xFF000000, [&] {
    drawBlock(*this, pAtlas, 0, 4);
    drawBlock(*this, pAtlas, 4, 10);
  });
  // Red still shows after the second write, and green at x 4..5 shows that the write reached the
  // device copy made in the first frame.
  EXPECT_EQ(Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(Pixel(5, 1), 0xFF00FF00u);

  // A second renderer has its own device, whose copy of the atlas is first made after both writes.
  // It runs the frame steps by hand, because Frame belongs to the fixture.
  HeadlessRenderer other;
  ASSERT_TRUE(other.CreateScreen(16, 16));
  other.Device().SetClearColour(0xFF000000);
  ASSERT_TRUE(other.System().BeginFrame());
  drawBlock(other, pAtlas, 0, 4);
  drawBlock(other, pAtlas, 4, 10);
  other.System().EndFrame();
  other.System().Present(nullptr);
  EXPECT_EQ(other.Pixel(1, 1), 0xFFFF0000u);
  EXPECT_EQ(other.Pixel(5, 1), 0xFF00FF00u);
}

TEST_F(ResourceTest, OwnTexturesAndTargetsByTheirLimits) {
  // Zero, negative and over-limit sides give no texture.
  EXPECT_EQ(Resources().CreateTexture(0, 10), nullptr);
  EXPECT_EQ(Resources().CreateTexture(10, -1), nullptr);
  EXPECT_EQ(Resources().CreateTexture(CKERenderer_ResourceManager::kMaxTextureSide + 1, 1),
            nullptr);
  CKERenderer_Texture* pOwn = Resources().CreateTexture(3, 3);
  ASSERT_NE(pOwn, nullptr);
  EXPECT_NE(Resources().CreateTexture(3, 3), pOwn);  // not shared by an empty path
  // A target's pixels live on the device only: no lock.
  CKERenderer_Texture* pTarget = Resources().CreateTargetTexture(8, 8);
  ASSERT_NE(pTarget, nullptr);
  int nPitch = 0;
  EXPECT_EQ(CKERenderer_ResourceManager::LockTexture(pTarget, &nPitch), nullptr);
  // A null texture gives a null lock as well.
  EXPECT_EQ(CKERenderer_ResourceManager::LockTexture(nullptr, &nPitch), nullptr);
}

}  // namespace
}  // namespace renderer_test
