// The comma-separated table reader on any bytes, queried as the tool queries
// its tables.
#include "KE_Kernal/fileandpath/CTabFile.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CTabFile table;
  table.LoadBytes(reinterpret_cast<const char*>(data), size, ',');
  const unsigned rows = table.GetRowCount();
  for (unsigned row = 0; row < rows && row < 64; ++row) {
    table.GetCellCount(row);
    table.GetString(row, "程序");
    table.GetString(row, "命令内容");
  }
  return 0;
}
