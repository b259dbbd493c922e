// Loads one table file with the program's table reader and exits: the whole
// process is what bench/table_load_vs_wc.sh times beside `wc -l`.
//
//   table_load FILE    prints the number of rows; exit code 1 when FILE
//                      cannot be opened
#include <cstdio>

#include "KE_Kernal/fileandpath/CTabFile.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: table_load FILE\n");
    return 2;
  }
  CTabFile table;
  // Only the loose file: the path is the machine's, not one inside the data folder.
  if (!table.Load(argv[1], ',', false)) {
    std::fprintf(stderr, "table_load: cannot open %s\n", argv[1]);
    return 1;
  }
  std::printf("%u\n", table.GetRowCount());
  return 0;
}
