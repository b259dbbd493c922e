// The data pack reader on any bytes: header, index and the entries it names.
#include <memory>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/CKEKernal_File_Pack.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CKEKernal_File_Pack pack;
  // A pack that fails to open ends the run; only an opened header and index lead on to the entry
  // lookups below.
  if (!pack.OpenBytes("fuzz.wdf", data, size)) return 0;
  for (const char* name : {"config/sys/IP.csv", "a.txt", "interface/netchkroot.auf"}) {
    KEKernal_PackEntryInfo info;
    pack.QueryEntry(name, &info);
    std::unique_ptr<CKEKernal_File> entry(pack.OpenEntry(name));
    if (!entry) continue;
    char buffer[4096];
    // Each entry is drained in 4096-byte reads until Read gives zero or less, so every byte the
    // index claims is walked.
    while (entry->Read(buffer, 1, sizeof buffer) > 0) {
    }
  }
  return 0;
}
