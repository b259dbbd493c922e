// Layout reader: the same bytes are tried as an index and as a layout file.
// A rejected file raises the engine's assertion box, which is answered
// "ignore" here so the run carries on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "KE_GUI/layout/COrbLayoutReader.h"
#include "KE_GUI/layout/COrbLayoutWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize) {
  static const bool s_bQuiet = (setenv("KORU_MSGBOX_ANSWER", "ignore", 1), true);
  (void)s_bQuiet;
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
