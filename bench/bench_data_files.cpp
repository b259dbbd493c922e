// Throughput of the data-file layer: loading and parsing a 16 MB table,
// looking cells up by column name, and opening entries of a pack of 10 000
// entries. The `wc -l` run over the same table is the machine's yardstick for
// reading 16 MB from the page cache.
//
//   bench_data_files [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/CKEKernal_PackWriter.h"
#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"

namespace {

const size_t kTableBytes = 16u << 20;
const int kPackEntries = 10000;

// A working folder with the generated table and pack, made once per run.
struct BenchData {
  std::string strDir;
  size_t uTableBytes = 0;
  unsigned uTableRows = 0;
  std::vector<std::string> vecEntryPaths;

  BenchData() {
    char szPattern[] = "/tmp/koru_bench_XXXXXX";
    if (!mkdtemp(szPattern)) std::abort();
    strDir = szPattern;
    if (chdir(strDir.c_str()) != 0) std::abort();
    WriteTable();
    WritePack();
  }
  ~BenchData() {
    if (chdir("/") == 0) std::system(("rm -rf '" + strDir + "'").c_str());
  }

  void WriteTable() {
    std::string strTable = "id,name,msg,value,comment\r\n";
    // "测试文本" in GBK, as the program's tables hold it.
    const std::string strGbk = "\xb2\xe2\xca\xd4\xce\xc4\xb1\xbe";
    for (unsigned uRow = 1; strTable.size() < kTableBytes; ++uRow) {
      strTable += std::to_string(uRow) + ",Ntc_Key_" + std::to_string(uRow) + ", " + strGbk +
                  " line " + std::to_string(uRow) + " ,\"" + std::to_string(uRow * 7) +
                  ",5\",// note\r\n";
      uTableRows = uRow + 1;
    }
    uTableBytes = strTable.size();
    FILE* fFile = std::fopen("table.csv", "wb");
    std::fwrite(strTable.data(), 1, strTable.size(), fFile);
    std::fclose(fFile);
  }

  void WritePack() {
    CKEKernal_PackWriter writer(true);
    std::string strError;
    for (int i = 0; i < kPackEntries; ++i) {
      std::string strPath = "sub" + std::to_string(i % 50) + "/entry" + std::to_string(i) + ".bin";
      writer.AddEntry(strPath, std::string(64 + i % 100, static_cast<char>(i)), 0, &strError);
      vecEntryPaths.push_back("pack/" + strPath);
    }
    writer.WriteTo("pack.wdf", &strError);
  }
};

BenchData& Data() {
  static BenchData s_Data;
  return s_Data;
}

void BM_TableLoad(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state) {
    CTabFile table;
    benchmark::DoNotOptimize(table.Load("table.csv", ',', false));
    if (table.GetRowCount() != data.uTableRows) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.uTableBytes));
}
BENCHMARK(BM_TableLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TableGetString(benchmark::State& state) {
  BenchData& data = Data();
  CTabFile table;
  table.Load("table.csv", ',', false);
  const char* const szColumns[] = {"id", "name", "msg", "value"};
  unsigned uRow = 1;
  unsigned uColumn = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.GetString(uRow, szColumns[uColumn]));
    uRow = uRow * 7919u % (data.uTableRows - 1) + 1;
    uColumn = (uColumn + 1) % 4;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableGetString);

void BM_WcLinesYardstick(benchmark::State& state) {
  BenchData& data = Data();
  for (auto _ : state) {
    if (std::system("wc -l table.csv > /dev/null") != 0) state.SkipWithError("wc failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.uTableBytes));
}
// Wall time: the work happens in a child process.
BENCHMARK(BM_WcLinesYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PackOpenFile(benchmark::State& state) {
  BenchData& data = Data();
  KEKernal_SetReadPackFirst(true);
  size_t uIndex = 0;
  for (auto _ : state) {
    std::unique_ptr<CKEKernal_File> pFile(OpenFile(data.vecEntryPaths[uIndex].c_str(), true));
    if (!pFile) state.SkipWithError("entry missing");
    uIndex = (uIndex + 7919) % data.vecEntryPaths.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackOpenFile);

void BM_PackOpenAndRead(benchmark::State& state) {
  BenchData& data = Data();
  KEKernal_SetReadPackFirst(true);
  size_t uIndex = 0;
  char szBuffer[256];
  for (auto _ : state) {
    std::unique_ptr<CKEKernal_File> pFile(OpenFile(data.vecEntryPaths[uIndex].c_str(), true));
    benchmark::DoNotOptimize(pFile->Read(szBuffer, 1, static_cast<unsigned>(pFile->GetSize())));
    uIndex = (uIndex + 7919) % data.vecEntryPaths.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PackOpenAndRead);

}  // namespace

BENCHMARK_MAIN();
