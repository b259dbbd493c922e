// Cost of one GUI frame through the real drawing backend, headless (software
// renderer on an off-screen 640 x 520 surface): about 60 windows' worth of
// image pieces and about 300 glyphs of mixed faces and edge modes.
//
//   BM_ChangingFrame   every frame differs a little (a caret moves), so the
//                      whole frame is drawn: the cost of a frame that changed.
//   BM_IdleFrame       the same frame again: queued, compared with the last,
//                      neither drawn nor presented.
//   BM_RawDeviceFrame  the yardstick: the same quads handed to the device one
//                      call each, without queue or batches (a plain SDL2 loop).
//   BM_WindowAt30Fps   the same frame in a real window at 30 frames a second
//                      for five seconds after a second of warming up: /0 idle
//                      (the frame never changes), /1 changing every frame, and
//                      /2 the floor: the loop taking messages and sleeping
//                      without drawing. The counter cpu_percent is the
//                      process's CPU time (all threads) per wall time. Run under Xvfb for the real figure:
//                        xvfb-run -a bench_renderer --benchmark_filter=Window
//                        SDL_RENDER_DRIVER=software xvfb-run -a bench_renderer ...
//
//   SDL_VIDEODRIVER=dummy bench_renderer [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "KE_Renderer/CKERenderer_FontFace.h"
#include "KE_Renderer/CKERenderer_QuadBuilder.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 520;
constexpr int kWindows = 60;
constexpr int kTextLines = 30;  // ten characters each: 300 glyphs

std::vector<uint8_t> ReadHostFile(const char* szPath) {
  std::ifstream in(szPath, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A tool window's worth of pictures and texts, drawn the way the GUI draws
// them: a frame of panels, buttons and labels from a few textures.
struct Scene {
  CKERenderer_RenderSystem system;
  std::vector<CKERenderer_Texture*> textures;
  std::vector<CKERenderer_FontFace*> faces;
  std::vector<std::string> lines;

  explicit Scene(platform::WindowHandle hWnd = nullptr) {
    // Off-screen scenes need no display; without one the video system
    // starts with the dummy driver.
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!system.CreateDevice(hWnd, kWidth, kHeight)) std::abort();
    for (int i = 0; i < 4; ++i) {
      const int nSide = 64 << (i % 3);
      CKERenderer_Texture* pTexture = system.GetResourceManager().CreateTexture(nSide, nSide);
      std::vector<uint32_t> pixels(static_cast<size_t>(nSide) * nSide);
      for (size_t p = 0; p < pixels.size(); ++p)
        pixels[p] = 0xC0000000u | static_cast<uint32_t>(p * 2654435761u >> 8 & 0xFFFFFF);
      pTexture->WritePixels(0, 0, nSide, nSide, pixels.data());
      textures.push_back(pTexture);
    }
    const std::vector<uint8_t> hei = ReadHostFile("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");
    const std::vector<uint8_t> kai = ReadHostFile("/usr/share/fonts/truetype/arphic/ukai.ttc");
    CKERenderer_FontManager& fonts = system.GetFontManager();
    for (int nSize : {14, 15, 17})
      faces.push_back(fonts.CreateFontFaceFromMemory("hei", hei.data(), hei.size(), nSize));
    for (int nSize : {13, 15, 19})
      faces.push_back(fonts.CreateFontFaceFromMemory("kai", kai.data(), kai.size(), nSize));
    for (CKERenderer_FontFace* pFace : faces)
      if (!pFace) std::abort();
    // "网络检测助手延迟丢包" and "Ping 12ms" style lines, in GBK.
    const char* const szSamples[] = {"\xcd\xf8\xc2\xe7\xbc\xec\xb2\xe2\xd6\xfa",
                                     "Loss 0% 12",
                                     "\xd1\xd3\xb3\xd9\xb6\xaa\xb0\xfc\xc1\xbc"};
    for (int i = 0; i < kTextLines; ++i) lines.push_back(szSamples[i % 3]);
  }

  // The frame; nCaret moves one small quad so a changing frame differs.
  void Draw(int nCaret) {
    CKERenderer_Device& device = system.GetDevice();
    for (int i = 0; i < kWindows; ++i) {
      CKERenderer_Texture* pTexture = textures[i % textures.size()];
      const float fX = static_cast<float>((i * 37) % (kWidth - 100));
      const float fY = static_cast<float>((i * 53) % (kHeight - 60));
      const float fW = 40.0f + (i * 13) % 160, fH = 20.0f + (i * 7) % 60;
      device.DrawQuad(KERenderer_Rect{fX, fY, fW, fH}, pTexture,
                      KERenderer_SourceRect{0, 0, fW, fH}, 0xFFFFFFFFu,
                      i % 10 == 9 ? KEDrawMode_Untextured : KEDrawMode_Normal);
    }
    CKERenderer_FontManager& fonts = system.GetFontManager();
    for (int i = 0; i < kTextLines; ++i) {
      const int nX = 20 + (i % 3) * 200, nY = 20 + (i / 3) * 48;
      fonts.DrawText(faces[i % faces.size()], lines[i].c_str(), nX, nY, nX + 190, nY + 24, 0,
                     0xFFFFFFFFu, 0, i % 4 == 3 ? KEEdgeMode_ThinOutline : i % 4 == 2 ? 1 : 0);
    }
    device.DrawQuad(KERenderer_Rect{100.0f + nCaret % 50, 400, 1, 14}, nullptr,
                    KERenderer_SourceRect{}, 0xFF000000u, KEDrawMode_Untextured);
  }

  void Frame(int nCaret) {
    system.BeginFrame();
    Draw(nCaret);
    system.EndFrame();
    system.Present(system.GetDevice().GetWindow());
  }
};

Scene& TheScene() {
  static Scene s_Scene;
  return s_Scene;
}

void BM_ChangingFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  int nCaret = 0;
  for (auto _ : state) scene.Frame(++nCaret);
  const KERenderer_FrameStats& stats = scene.system.GetDevice().GetFrameStats();
  state.counters["quads"] = stats.nQuads;
  state.counters["draw_calls"] = stats.nDrawCalls;
}
BENCHMARK(BM_ChangingFrame)->Unit(benchmark::kMillisecond);

void BM_IdleFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  scene.Frame(0);
  for (auto _ : state) scene.Frame(0);
  state.counters["skipped"] = scene.system.GetDevice().GetFrameStats().bSkipped;
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

// The yardstick: the corners of every quad of the frame built once, then
// handed to a device of its own one quad per call each frame.
void BM_RawDeviceFrame(benchmark::State& state) {
  Scene& scene = TheScene();
  std::string strError;
  std::unique_ptr<platform::RenderDevice> pDevice =
      platform::RenderDevice::Create(nullptr, kWidth, kHeight, &strError);
  if (!pDevice) {
    state.SkipWithError(strError.c_str());
    return;
  }
  scene.Frame(0);
  // Copies of the scene's textures on this device.
  std::map<CKERenderer_Texture*, platform::RenderTexture> copies;
  auto copyOf = [&](CKERenderer_Texture* pTexture) {
    platform::RenderTexture& copy = copies[pTexture];
    if (!copy) {
      int nPitch = 0;
      const uint32_t* pPixels = pTexture->Lock(&nPitch);
      copy = pDevice->CreateTexture(pTexture->GetWidth(), pTexture->GetHeight(), false);
      pDevice->UpdateTexture(copy, 0, 0, pTexture->GetWidth(), pTexture->GetHeight(), pPixels, nPitch);
    }
    return copy;
  };
  struct RawQuad {
    platform::RenderTexture pTexture;
    platform::RenderVertex corners[4];
  };
  std::vector<RawQuad> quads;
  for (int i = 0; i < kWindows; ++i) {
    CKERenderer_Texture* pTexture = scene.textures[i % scene.textures.size()];
    RawQuad q{copyOf(pTexture), {}};
    const float fW = 40.0f + (i * 13) % 160, fH = 20.0f + (i * 7) % 60;
    CKERenderer_QuadBuilder::BuildCorners(
        KERenderer_Rect{float((i * 37) % (kWidth - 100)), float((i * 53) % (kHeight - 60)), fW, fH},
        0, 0, fW / pTexture->GetWidth(), fH / pTexture->GetHeight(), 0xFFFFFFFFu, 0.0f, q.corners);
    quads.push_back(q);
  }
  // As many glyph-sized quads from one atlas as the frame draws glyphs.
  const int nGlyphQuads = scene.system.GetDevice().GetFrameStats().nQuads - kWindows;
  platform::RenderTexture pAtlas = copyOf(scene.faces[0]->GetAtlases().front());
  for (int i = 0; i < nGlyphQuads; ++i) {
    RawQuad q{pAtlas, {}};
    CKERenderer_QuadBuilder::BuildCorners(
        KERenderer_Rect{float(20 + (i * 15) % 580), float(20 + (i / 40) * 20), 14, 14}, 0, 0,
        14.0f / 512, 14.0f / 512, 0xFFFFFFFFu, 0.0f, q.corners);
    quads.push_back(q);
  }
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  for (auto _ : state) {
    pDevice->SetTarget(nullptr);
    pDevice->Clear(0xFF000000u);
    for (RawQuad& q : quads)
      pDevice->DrawTriangles(q.pTexture, platform::BlendMode::kAlpha, q.corners, 4, indices, 6);
    pDevice->Present();
  }
  state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_RawDeviceFrame)->Unit(benchmark::kMillisecond);

intptr_t BenchWindowProc(platform::WindowHandle hWnd, unsigned uMsg, uintptr_t wParam,
                         intptr_t lParam) {
  return platform::DefaultWindowProc(hWnd, uMsg, wParam, lParam);
}

platform::WindowHandle BenchWindow() {
  static platform::WindowHandle s_hWnd = [] {
    platform::WindowClass wc;
    wc.lpfnWndProc = BenchWindowProc;
    wc.className = "KoruRendererBench";
    platform::RegisterWindowClass(wc);
    return platform::CreateTopWindow("KoruRendererBench", "bench_renderer",
                                  platform::Ws::kOverlappedWindow | platform::Ws::kVisible, 50, 50,
                                  kWidth, kHeight);
  }();
  return s_hWnd;
}

// The main loop's rhythm: take the waiting messages, draw a frame, sleep out
// the rest of 33 ms.
void BM_WindowAt30Fps(benchmark::State& state) {
  const bool bChanging = state.range(0) == 1;
  const bool bDraw = state.range(0) != 2;
  platform::WindowHandle hWnd = BenchWindow();
  if (!hWnd) {
    state.SkipWithError("no window");
    return;
  }
  static Scene* s_pScene = new Scene(hWnd);
  Scene& scene = *s_pScene;
  int nFrame = 0;
  int nSkipped = 0;
  auto runFor = [&](std::chrono::seconds duration) {
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < duration) {
      const auto frameStart = std::chrono::steady_clock::now();
      platform::MSG msg;
      while (platform::PeekMsg(&msg, nullptr, 0, 0, platform::Pm::kRemove))
        platform::DispatchMsg(&msg);
      if (bDraw) {
        scene.Frame(bChanging ? ++nFrame : 0);
        nSkipped += scene.system.GetDevice().GetFrameStats().bSkipped;
      }
      std::this_thread::sleep_until(frameStart + std::chrono::milliseconds(33));
    }
  };
  runFor(std::chrono::seconds(1));
  for (auto _ : state) {
    nSkipped = 0;
    const std::clock_t cpuStart = std::clock();
    const auto wallStart = std::chrono::steady_clock::now();
    runFor(std::chrono::seconds(5));
    const double fCpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double fWall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["cpu_percent"] = 100.0 * fCpu / fWall;
    state.counters["skipped_frames"] = nSkipped;
  }
  state.SetLabel(scene.system.GetDevice().GetRendererName() +
                 (!bDraw ? " no drawing" : bChanging ? " changing" : " idle"));
}
BENCHMARK(BM_WindowAt30Fps)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
