// Layouts: parsing a layout of 200 windows from memory, and building it
// through a real GUI root (CreateFromLayout). Yardsticks run the same way in
// the same run: copying the file's bytes (the least any reader must do) and
// creating the same 200 windows in code with their plain Create.
//
//   bench_layout [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/CWndClassInfo.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "KE_Layout/CLayoutEntry.h"
#include "KE_Layout/COrbLayoutReader.h"
#include "KE_Layout/COrbLayoutWriter.h"

namespace {

using namespace OrbGui;

const int kWindows = 200;
const char* const kClasses[] = {"COrbButton", "COrbCheckButton", "COrbProgress", "COrbWnd"};

// A top-level window with 199 children of the usual classes, each with a
// caption, a font and one image set of one piece without a texture.
CLayoutEntry MakeLayout() {
  CLayoutEntry top;
  top.m_strClassName = "COrbWnd";
  top.m_nWidth = 1024;
  top.m_nHeight = 768;
  for (int i = 1; i < kWindows; ++i) {
    CLayoutEntry child;
    child.m_strChildName = "child" + std::to_string(1000 + i);
    child.m_strClassName = kClasses[i % 4];
    child.m_strText = "按钮 " + std::to_string(i);
    child.m_strFontName = "黑体";
    child.m_uFontSize = 14;
    child.m_nX = (i % 20) * 50;
    child.m_nY = (i / 20) * 40;
    child.m_nWidth = 48;
    child.m_nHeight = 36;
    child.m_vecParts.resize(1);
    child.m_vecParts[0].m_vecItems.resize(1);
    child.m_vecParts[0].m_vecItems[0].m_uSetIndex = 0;
    child.m_vecParts[0].m_vecItems[0].m_vecPieces.resize(1);
    top.AddChild(std::move(child));
  }
  return top;
}

const std::string& LayoutBytes() {
  static const std::string s_str = COrbLayoutWriter::WriteLayout(MakeLayout());
  return s_str;
}

void BM_ParseLayout200(benchmark::State& state) {
  const std::string& strBytes = LayoutBytes();
  for (auto _ : state) {
    CLayoutEntry entry;
    benchmark::DoNotOptimize(COrbLayoutReader::ParseLayout(strBytes.data(), strBytes.size(), entry));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * strBytes.size());
}
BENCHMARK(BM_ParseLayout200);

void BM_Yardstick_CopyLayoutBytes(benchmark::State& state) {
  const std::string& strBytes = LayoutBytes();
  for (auto _ : state) {
    std::vector<char> vecCopy(strBytes.begin(), strBytes.end());
    benchmark::DoNotOptimize(vecCopy.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * strBytes.size());
}
BENCHMARK(BM_Yardstick_CopyLayoutBytes);

// A data folder with the layout and its index; the root reads the index.
struct RootOnLayout {
  std::unique_ptr<COrbRootWnd> pRoot;
  RootOnLayout() {
    char szDir[] = "/tmp/koru_bench_layout_XXXXXX";
    if (!mkdtemp(szDir) || chdir(szDir) != 0) std::abort();
    if (system("mkdir -p interface") != 0) std::abort();
    std::ofstream("interface/netchkroot.auf", std::ios::binary)
        << COrbLayoutWriter::WriteIndex({"Bench"});
    std::ofstream("interface/netchkroot.Bench.auc", std::ios::binary) << LayoutBytes();
    pRoot = std::make_unique<COrbRootWnd>();
    if (!pRoot->CreateRoot(nullptr, {0, 0, 1280, 1024}, "interface/netchkroot.auf")) std::abort();
  }
};

RootOnLayout& Root() {
  static RootOnLayout s_root;
  return s_root;
}

void BM_CreateFromLayout200(benchmark::State& state) {
  COrbRootWnd* pRoot = Root().pRoot.get();
  for (auto _ : state) {
    COrbWnd wnd;
    if (wnd.CreateFromLayout("Bench", pRoot) != 0) state.SkipWithError("layout not built");
    wnd.Destroy();
  }
}
BENCHMARK(BM_CreateFromLayout200);

void BM_Yardstick_Create200InCode(benchmark::State& state) {
  COrbRootWnd* pRoot = Root().pRoot.get();
  const CLayoutEntry layout = MakeLayout();
  for (auto _ : state) {
    COrbWnd wnd;
    wnd.Create("", 0, 0, 0, 1024, 768, pRoot);
    for (const CLayoutEntry& child : layout.m_vecChildren) {
      COrbWnd* p = CWndClassInfo::Create(child.m_strClassName.c_str());
      p->Create(child.m_strText.c_str(), 0, child.m_nX, child.m_nY, child.m_nWidth,
                child.m_nHeight, &wnd, "黑体", 14);
      p->GetProperty().m_bAutoDelete = 1;
    }
    wnd.Destroy();
  }
}
BENCHMARK(BM_Yardstick_Create200InCode);

}  // namespace

BENCHMARK_MAIN();
