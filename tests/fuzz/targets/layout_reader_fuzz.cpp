// Layout reader: the same bytes are tried as an index and as a layout file.
// A rejected file raises the engine's assertion box, which is answered
// "ignore" here (quietly) so the run carries on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "KE_Layout/COrbLayoutReader.h"
#include "KE_Layout/COrbLayoutWriter.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize) {
  std::vector<std::string> vecNames;
  OrbGui::COrbLayoutReader::ParseIndex(pData, uSize, vecNames);
  OrbGui::CLayoutEntry entry;
  if (OrbGui::COrbLayoutReader::ParseLayout(pData, uSize, entry) == OrbGui::LAYOUT_OK) {
    // What was read writes back to a file that reads the same way.
    const std::string strBytes = OrbGui::COrbLayoutWriter::WriteLayout(entry);
    OrbGui::CLayoutEntry again;
    if (OrbGui::COrbLayoutReader::ParseLayout(strBytes.data(), strBytes.size(), again) !=
            OrbGui::LAYOUT_OK ||
        OrbGui::COrbLayoutWriter::WriteLayout(again) != strBytes)
      std::abort();
  }
  return 0;
}
