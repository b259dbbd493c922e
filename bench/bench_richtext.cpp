// Cost of a rich text pane update: parsing and laying out a 4 KB markup text
// with colours, links and line breaks (the size of a long report pane), and
// appending a line to a pane that is at its trimming limit (old text dropped
// up to a line break, the rest parsed again). The yardstick is one plain
// pass over the same 4 KB that only counts the '#' bytes, the least any
// reader of the markup must do. A pane update should stay well under a frame
// (33 ms); the aim is under 1 ms.
//
//   bench_richtext [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <string>

#include "KE_GUI/richtext/COrbRichText.h"
#include "KE_GUI/richtext/CRichTextBuffer.h"
#include "KE_GUI/richtext/IRichTextMetrics.h"
#include "KE_Kernal/misc/KEKernal_Log.h"

namespace {

// Glyph widths as a face would give them, without a face.
class BenchMetrics : public OrbGui::IRichTextMetrics {
 public:
  int GetGlyphWidth(const char*, int nBytes) override { return nBytes == 2 ? 14 : 7; }
  bool GetIconSize(int, int& w, int& h) override {
    w = h = 16;
    return true;
  }
};

std::string ReportMarkup(size_t uBytes) {
  const std::string line =
      "#G(1)正在检测#n 到服务器 #R127.0.0.1#n 的网络：丢包率 #c(-16711936)0%#n，"
      "延迟 #Y31#n 毫秒 #X001详情#X #Z002(7)#Z #O003查看@@@http://127.0.0.1/#c(-1)#O#r";
  std::string out;
  while (out.size() + line.size() <= uBytes) out += line;
  return out;
}

void QuietLog() {
  CKEKernal_Log::Get().SetFileLevel(6);
  CKEKernal_Log::Get().SetDisplayLevel(6);
}

void BM_Yardstick_ScanMarkup(benchmark::State& state) {
  const std::string markup = ReportMarkup(4096);
  for (auto _ : state) {
    size_t uHashes = 0;
    for (char c : markup) uHashes += c == '#';
    benchmark::DoNotOptimize(uHashes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
}
BENCHMARK(BM_Yardstick_ScanMarkup);

void BM_SetText_4KB(benchmark::State& state) {
  QuietLog();
  BenchMetrics metrics;
  const std::string markup = ReportMarkup(4096);
  OrbGui::COrbRichText text;
  text.SetMetrics(&metrics);
  text.SetFontSize(14);
  text.SetWidth(580);
  for (auto _ : state) {
    text.SetText(markup);
    benchmark::DoNotOptimize(text.GetTextHeight());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * markup.size()));
  state.counters["atoms"] = static_cast<double>(text.GetAtomCount());
}
BENCHMARK(BM_SetText_4KB)->Unit(benchmark::kMicrosecond);

// A pane at its limit: every append trims the oldest lines and lays the
// whole buffer out again, as the rich window does.
void BM_AppendText_AtTrimmingLimit(benchmark::State& state) {
  QuietLog();
  BenchMetrics metrics;
  OrbGui::COrbRichText text;
  text.SetMetrics(&metrics);
  text.SetFontSize(14);
  text.SetWidth(580);
  OrbGui::CRichTextBuffer buffer(4096);
  const std::string line = ReportMarkup(200);
  while (buffer.Get().size() + line.size() <= buffer.GetMaxLength()) buffer.Append(line);
  for (auto _ : state) {
    buffer.Append(line);
    text.SetText(buffer.Get());
    benchmark::DoNotOptimize(text.GetTextHeight());
  }
}
BENCHMARK(BM_AppendText_AtTrimmingLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
