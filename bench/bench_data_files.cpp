// Throughput of the data-file layer: loading and parsing a 16 MB table (from
// its file and from bytes in memory), looking cells up by column name, and
// opening entries of a pack of 10 000 entries. The yardstick reads the same
// table from the page cache and counts its lines in this process, the way
// `wc -l` does (128 KB reads, a search for line feeds), so it measures reading
// and not process start-up; bench/table_load_vs_wc.sh compares whole
// processes.
//
//   bench_data_files [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void BM_TableLoadBytes(benchmark::State& state) {
  BenchData& data = Data();
  std::string strBytes;
  {
    FILE* fFile = std::fopen("table.csv", "rb");
    strBytes.resize(data.uTableBytes);
    if (!fFile || std::fread(&strBytes[0], 1, strBytes.size(), fFile) != strBytes.size())
      std::abort();
    std::fclose(fFile);
  }
  for (auto _ : state) {
    CTabFile table;
    table.LoadBytes(strBytes.data(), strBytes.size());
    if (table.GetRowCount() != data.uTableRows) state.SkipWithError("wrong row count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.uTableBytes));
}
BENCHMARK(BM_TableLoadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the table in 128 KB blocks and counts its line feeds, as `wc -l` does.
void BM_CountLinesYardstick(benchmark::State& state) {
  BenchData& data = Data();
  std::vector<char> vecBlock(128 * 1024);
  for (auto _ : state) {
    FILE* fFile = std::fopen("table.csv", "rb");
    if (!fFile) state.SkipWithError("table missing");
    size_t uLines = 0;
    size_t uGot;
    while (fFile && (uGot = std::fread(vecBlock.data(), 1, vecBlock.size(), fFile)) > 0) {
      const char* p = vecBlock.data();
      const char* const pEnd = p + uGot;
      while ((p = static_cast<const char*>(std::memchr(p, '\n', pEnd - p))) != nullptr) {
        ++uLines;
        ++p;
      }
    }
    if (fFile) std::fclose(fFile);
    if (uLines != data.uTableRows) state.SkipWithError("wrong line count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.uTableBytes));
}
BENCHMARK(BM_CountLinesYardstick)->Unit(benchmark::kMillisecond)->UseRealTime();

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
