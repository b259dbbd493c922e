// Cost of loading a window ground picture: a 640 x 520 uncompressed 32-bit
// TGA (the form the GUI's pictures come in) from its data file into a
// texture, and the same picture as a PNG, which goes through the general
// decoder. The yardstick reads the same TGA file's bytes into fresh memory
// with stdio, the least any loader has to do.
//
//   bench_textures [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KE_Renderer/CKERenderer_ResourceManager.h"
#include "support/TgaBytes.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 520;

// A ground picture like the main window's: a banded top over a flat page.
std::vector<uint32_t> GroundPixels() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      pixels[static_cast<size_t>(y) * kWidth + x] =
          y < 56 ? 0xFF1E5AA8u + static_cast<uint32_t>(y) : 0xFFF4F6F9u;
  return pixels;
}

void WriteFile(const std::string& strPath, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(strPath.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// The working folder with the picture as TGA and PNG, made once per run; the
// resource manager opens data files relative to the current directory.
struct BenchPictures {
  std::string strDir;

  BenchPictures() {
    char szPattern[] = "/tmp/koru_bench_XXXXXX";
    if (!mkdtemp(szPattern) || chdir(szPattern) != 0) std::abort();
    strDir = szPattern;
    const std::vector<uint32_t> pixels = GroundPixels();
    std::vector<uint8_t> rgba;
    for (uint32_t p : pixels) {
      rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
    }
    const std::vector<uint8_t> tga = MakeTga(kWidth, kHeight, pixels);
    WriteFile("ground.tga", tga);
    std::vector<uint8_t> png;
    stbi_write_png_to_func(
        [](void* pContext, void* pData, int nSize) {
          auto* pOut = static_cast<std::vector<uint8_t>*>(pContext);
          pOut->insert(pOut->end(), static_cast<uint8_t*>(pData),
                       static_cast<uint8_t*>(pData) + nSize);
        },
        &png, kWidth, kHeight, 4, rgba.data(), kWidth * 4);
    WriteFile("ground.png", png);
  }
  ~BenchPictures() {
    std::remove((strDir + "/ground.tga").c_str());
    std::remove((strDir + "/ground.png").c_str());
    if (chdir("/") == 0) rmdir(strDir.c_str());
  }
};

BenchPictures& Pictures() {
  static BenchPictures s_Pictures;
  return s_Pictures;
}

// Each round loads the picture anew: its last reference goes at the end.
void LoadTexture(benchmark::State& state, const char* szPath) {
  Pictures();
  CKERenderer_ResourceManager resources;
  for (auto _ : state) {
    CKERenderer_Texture* pTexture = resources.GetTexture(szPath);
    if (!pTexture) std::abort();
    benchmark::DoNotOptimize(pTexture);
    resources.ReleaseTexture(pTexture);
  }
}

void BM_TextureFromTgaFile(benchmark::State& state) { LoadTexture(state, "ground.tga"); }
BENCHMARK(BM_TextureFromTgaFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_TextureFromPngFile(benchmark::State& state) { LoadTexture(state, "ground.png"); }
BENCHMARK(BM_TextureFromPngFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Yardstick_ReadTgaBytes(benchmark::State& state) {
  Pictures();
  for (auto _ : state) {
    FILE* f = std::fopen("ground.tga", "rb");
    if (!f) std::abort();
    std::fseek(f, 0, SEEK_END);
    const long nSize = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(nSize)]);
    if (std::fread(bytes.get(), 1, static_cast<size_t>(nSize), f) != static_cast<size_t>(nSize))
      std::abort();
    std::fclose(f);
    benchmark::DoNotOptimize(bytes.get());
  }
}
BENCHMARK(BM_Yardstick_ReadTgaBytes)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
