// Cost of one frame of a window tree drawn through the real GUI root and the
// real renderer, headless (software renderer on an off-screen 640 x 520
// surface): 6 panels of 9 windows each under the root (60 windows with the
// panels' own children), every window with an image piece, 30 of them with a
// caption of ten characters (300 glyphs) in mixed faces, sizes and edge modes.
//
//   BM_TreeChangingFrame  one caption changes every frame, so the whole frame
//                         is drawn: the traversal, clipping, text layout and
//                         the flush.
//   BM_TreeIdleFrame      the same frame again: traversed and queued, found
//                         equal to the last, neither drawn nor presented.
//   BM_FlatYardstick      the yardstick: the same pieces and captions handed
//                         straight to the drawing calls from a flat list (no
//                         tree, no window objects), one caption changing.
//
//   SDL_VIDEODRIVER=dummy bench_wndtree
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KE_GUI/core/CFontSlot.h"
#include "KE_GUI/core/COrbDraw.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_Renderer/CKERenderer_Device.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "KE_Renderer/CKERenderer_ResourceManager.h"
#include "support/TgaBytes.h"

namespace {

using namespace OrbGui;

constexpr int kWidth = 640;
constexpr int kHeight = 520;
constexpr int kPanels = 6;
constexpr int kPerPanel = 9;

// An uncompressed 32-bit TGA of a noisy half-transparent picture.
std::vector<uint8_t> NoiseTga(int nSide) {
  std::vector<uint32_t> pixels(static_cast<size_t>(nSide) * nSide);
  for (size_t p = 0; p < pixels.size(); ++p) {
    pixels[p] = 0xC0000000u | (static_cast<uint32_t>(p) * 2654435761u >> 8 & 0xFFFFFF);
  }
  return MakeTga(nSide, nSide, pixels);
}

// The GUI manager opens its faces as resource/simkai.ttf and
// resource/simhei.ttf under the working folder: a temporary folder with
// links to the system's fonts stands in for the client folder.
void EnterFontFolder() {
  char szDir[] = "/tmp/koru_wndtree_XXXXXX";
  if (!mkdtemp(szDir)) std::abort();
  const std::string strResource = std::string(szDir) + "/resource";
  if (mkdir(strResource.c_str(), 0700) != 0) std::abort();
  symlink("/usr/share/fonts/truetype/arphic/ukai.ttc", (strResource + "/simkai.ttf").c_str());
  symlink("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", (strResource + "/simhei.ttf").c_str());
  if (chdir(szDir) != 0) std::abort();
}

const char* const kCaptions[] = {"网络检测助手延迟丢包", "Loss 0% 12", "延迟良好丢包正常质量"};
const int kFontSizes[] = {12, 14, 15, 16, 17, 18};

struct Piece {
  OrbRect rc;
  std::string strTexture;
  bool bCaption = false;
  int nEdgeMode = 0;
  int nFontSize = 12;
};

struct TreeScene {
  CKERenderer_RenderSystem system;
  std::unique_ptr<COrbRootWnd> root;
  std::vector<std::unique_ptr<COrbWnd>> windows;
  std::vector<Piece> pieces;  // the same content as a flat list
  // The captioned window whose text changes (the first child of the first
  // panel), and its place in the flat list.
  static constexpr size_t kChanging = 1;
  COrbWnd* pChanging = nullptr;

  TreeScene() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
    EnterFontFolder();
    if (!system.CreateDevice(nullptr, kWidth, kHeight)) std::abort();
    system.GetDevice().SetClearColour(0xFFF4F6F8u);
    COrbDraw::SetRenderSystem(&system);
    for (int i = 0; i < 4; ++i) {
      const std::vector<uint8_t> tga = NoiseTga(64 << (i % 3));
      const std::string strName = "bench" + std::to_string(i) + ".tga";
      system.GetResourceManager().GetTextureFromMemory(strName.c_str(), tga.data(), tga.size());
    }
    root = std::make_unique<COrbRootWnd>();
    if (!root->CreateRoot(nullptr, {0, 0, kWidth, kHeight}, "interface/netchkroot.auf")) std::abort();
    int nCaption = 0;
    for (int p = 0; p < kPanels; ++p) {
      const int nPanelX = 10 + (p % 3) * 210, nPanelY = 10 + (p / 3) * 250;
      COrbWnd* pPanel = Add(nullptr, nPanelX, nPanelY, 200, 240, p, -1, 0);
      for (int c = 0; c < kPerPanel; ++c) {
        // Five captioned windows per panel: 30 captions of ten characters.
        const int nText = c < 5 ? nCaption++ : -1;
        Add(pPanel, 5 + (c % 3) * 64, 5 + (c / 3) * 78, 180, 24 + (c % 4) * 8, p + c, nText,
            c % 5);
      }
    }
    pChanging = windows[kChanging].get();
  }

  ~TreeScene() {
    root.reset();
    windows.clear();
    COrbDraw::SetRenderSystem(nullptr);
  }

  COrbWnd* Add(COrbWnd* pParent, int x, int y, int w, int h, int nTexture, int nText,
               int nEdgeMode) {
    windows.push_back(std::make_unique<COrbWnd>());
    COrbWnd* pWnd = windows.back().get();
    const int nFontSize = kFontSizes[(nText < 0 ? 0 : nText) % 6];
    const char* szText = nText >= 0 ? kCaptions[nText % 3] : "";
    pWnd->Create(szText, WS_ORB_CLIP_TO_PARENT | WS_ORB_TEXT_VCENTRE, x, y, w, h,
                 pParent ? pParent : root.get(), "黑体", nFontSize);
    pWnd->SetFontFace(nText % 2 ? "楷体" : "黑体", nFontSize);
    pWnd->SetEdgeMode(nEdgeMode);
    const std::string strTexture = "bench" + std::to_string(nTexture % 4) + ".tga";
    CImageSet* pSet = pWnd->GetImageSet({1, IMG_NORMAL});
    pSet->Clear();
    pSet->SetPiece(0, strTexture.c_str(), OrbRectF{0, 0, float(w), float(h)}, 0, 0, kPieceNoTint, 0);
    Piece piece;
    piece.rc = pWnd->GetRect();
    piece.strTexture = strTexture;
    piece.bCaption = nText >= 0;
    piece.nEdgeMode = nEdgeMode;
    piece.nFontSize = nFontSize;
    pieces.push_back(piece);
    return pWnd;
  }

  void Frame() {
    system.BeginFrame();
    root->Render();
    system.EndFrame();
    system.Present(nullptr);
  }
};

TreeScene& TheScene() {
  static TreeScene s_Scene;
  return s_Scene;
}

std::string CounterText(int n) {
  char sz[32];
  std::snprintf(sz, sizeof sz, "延迟 %d ms", n % 1000);
  return sz;
}

void Report(benchmark::State& state, TreeScene& scene) {
  const KERenderer_FrameStats& stats = scene.system.GetDevice().GetFrameStats();
  state.counters["windows"] = static_cast<double>(scene.windows.size());
  state.counters["quads"] = stats.nQuads;
  state.counters["text_passes"] = stats.nTextPasses;
  state.counters["skipped"] = stats.bSkipped;
}

void BM_TreeChangingFrame(benchmark::State& state) {
  TreeScene& scene = TheScene();
  int n = 0;
  for (auto _ : state) {
    scene.pChanging->SetText(CounterText(++n).c_str());
    scene.Frame();
  }
  Report(state, scene);
}
BENCHMARK(BM_TreeChangingFrame)->Unit(benchmark::kMillisecond);

void BM_TreeIdleFrame(benchmark::State& state) {
  TreeScene& scene = TheScene();
  scene.pChanging->SetText("idle");
  scene.Frame();
  for (auto _ : state) scene.Frame();
  Report(state, scene);
}
BENCHMARK(BM_TreeIdleFrame)->Unit(benchmark::kMillisecond);

// The same content without the tree: every piece and caption drawn from the
// flat list with the same faces (taken from the tree's windows).
void BM_FlatYardstick(benchmark::State& state) {
  TreeScene& scene = TheScene();
  std::vector<CKERenderer_Texture*> textures;
  std::vector<CKERenderer_FontFace*> faces;
  for (size_t i = 0; i < scene.pieces.size(); ++i) {
    textures.push_back(COrbDraw::GetTexture(scene.pieces[i].strTexture));
    const CFontSlot* pSlot = scene.windows[i]->GetProperty().m_pFont;
    faces.push_back(pSlot ? pSlot->pFace : nullptr);
  }
  int n = 0;
  for (auto _ : state) {
    scene.system.BeginFrame();
    ++n;
    for (size_t i = 0; i < scene.pieces.size(); ++i) {
      const Piece& piece = scene.pieces[i];
      COrbDraw::DrawQuad(piece.rc, textures[i],
                         OrbRectF{0, 0, float(piece.rc.Width()), float(piece.rc.Height())},
                         0xFFFFFFFFu, 0);
      if (!piece.bCaption) continue;
      const std::string strText = i == TreeScene::kChanging
                                      ? CounterText(n)
                                      : std::string(scene.windows[i]->GetText());
      COrbDraw::DrawText(faces[i], strText, piece.rc.left,
                         piece.rc.top + piece.rc.Height() / 2 - piece.nFontSize / 2, piece.rc,
                         false, false, 0xFFFFFFFFu, 0, piece.nEdgeMode);
    }
    scene.system.EndFrame();
    scene.system.Present(nullptr);
  }
  for (CKERenderer_Texture* pTexture : textures) COrbDraw::ReleaseTexture(pTexture);
  Report(state, scene);
}
BENCHMARK(BM_FlatYardstick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
