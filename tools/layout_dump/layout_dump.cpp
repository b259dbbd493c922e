// Prints binary layout files in the readable source form the layout compiler
// reads. Given an index (".auf"), every layout it lists is read from beside
// it; given a single layout file (".auc"), that one. With -o each layout is
// written to <dir>/<name>.layout instead of standard output, ready to be
// compiled again.
//
//   layout_dump data/interface/netchkroot.auf
//   layout_dump -o sources/ data/interface/netchkroot.auf
//   layout_dump [--name NAME] data/interface/netchkroot.NetChkMainWnd.auc
//
// A damaged file is reported on standard error (exit code 1).
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "KE_Layout/COrbLayoutPrinter.h"
#include "KE_Layout/COrbLayoutReader.h"
#include "KE_Layout/COrbLayoutSource.h"

namespace {

bool ReadBytes(const std::string& strPath, std::string& strBytes) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  strBytes = ss.str();
  return true;
}

// "netchkroot.NetChkMainWnd.auc" is the layout "NetChkMainWnd".
std::string NameFromPath(const std::string& strPath) {
  std::string strBase = strPath.substr(strPath.find_last_of('/') + 1);
  if (strBase.size() > 4 && strBase.compare(strBase.size() - 4, 4, ".auc") == 0)
    strBase.resize(strBase.size() - 4);
  const size_t uDot = strBase.find('.');
  return uDot == std::string::npos ? strBase : strBase.substr(uDot + 1);
}

bool DumpLayout(const std::string& strPath, const std::string& strName,
                const std::string& strOutDir) {
  std::string strBytes;
  if (!ReadBytes(strPath, strBytes)) {
    std::cerr << strPath << ": cannot be read\n";
    return false;
  }
  OrbGui::CLayoutEntry entry;
  OrbGui::ELayoutResult eResult =
      OrbGui::COrbLayoutReader::ParseLayout(strBytes.data(), strBytes.size(), entry);
  if (eResult != OrbGui::LAYOUT_OK) {
    std::cerr << strPath << ": "
              << (eResult == OrbGui::LAYOUT_TOO_DEEP ? "nested too deeply" : "damaged layout file")
              << "\n";
    return false;
  }
  const std::string strText = OrbGui::COrbLayoutPrinter::Print(strName, entry);
  if (strOutDir.empty()) {
    std::cout << strText;
    return true;
  }
  if (!OrbGui::COrbLayoutSource::IsValidLayoutName(strName)) {
    std::cerr << strPath << ": the layout name cannot name a file\n";
    return false;
  }
  std::ofstream out(strOutDir + "/" + strName + ".layout", std::ios::binary | std::ios::trunc);
  out << strText;
  out.close();
  if (!out) {
    std::cerr << strOutDir << "/" << strName << ".layout: cannot be written\n";
    return false;
  }
  return true;
}

bool DumpIndex(const std::string& strPath, const std::string& strBytes,
               const std::string& strOutDir) {
  std::vector<std::string> vecNames;
  OrbGui::ELayoutIndexResult eResult =
      OrbGui::COrbLayoutReader::ParseIndex(strBytes.data(), strBytes.size(), vecNames);
  if (eResult != OrbGui::LAYOUT_INDEX_OK) {
    std::cerr << strPath << ": not a usable layout index (" << eResult << ")\n";
    return false;
  }
  const std::string strBase = strPath.substr(0, strPath.size() - 3);
  bool bOk = true;
  for (size_t i = 0; i < vecNames.size(); ++i) {
    if (strOutDir.empty() && i > 0) std::cout << "\n";
    bOk = DumpLayout(strBase + vecNames[i] + ".auc", vecNames[i], strOutDir) && bOk;
  }
  return bOk;
}

int Usage() {
  std::cerr << "usage: layout_dump [-o <dir>] [--name <layout name>] <file.auf|file.auc>\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A damaged file raises the engine's assertion box; here it is reported and
  // the dump carries on rather than ending the process.
  setenv("KORU_MSGBOX_ANSWER", "ignore", 0);
  std::string strOutDir, strName, strPath;
  for (int i = 1; i < argc; ++i) {
    const std::string strArg = argv[i];
    if (strArg == "-o" && i + 1 < argc)
      strOutDir = argv[++i];
    else if (strArg == "--name" && i + 1 < argc)
      strName = argv[++i];
    else if (strArg.empty() || strArg[0] == '-' || !strPath.empty())
      return Usage();
    else
      strPath = strArg;
  }
  if (strPath.empty()) return Usage();
  std::string strBytes;
  if (!ReadBytes(strPath, strBytes)) {
    std::cerr << strPath << ": cannot be read\n";
    return 1;
  }
  const uint32_t uMagic = OrbGui::LAYOUT_INDEX_MAGIC;
  const bool bIndex = strBytes.size() >= 4 && std::memcmp(strBytes.data(), &uMagic, 4) == 0;
  if (bIndex) return DumpIndex(strPath, strBytes, strOutDir) ? 0 : 1;
  return DumpLayout(strPath, strName.empty() ? NameFromPath(strPath) : strName, strOutDir) ? 0 : 1;
}
