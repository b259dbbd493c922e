// Compiles layout sources (the readable form described in
// docs/layout_source_format.md) into the binary files the GUI reads: one index
// (".auf") listing the layouts in the order given, and one ".auc" per layout
// beside it, named as the GUI looks for it (index path without its last three
// characters, the layout name, ".auc").
//
//   layout_compiler -o data/interface/netchkroot.auf a.layout b.layout ...
//
// Errors name the source file and line; nothing is written when any source
// has one. Exit code 0 on success, 1 on errors, 2 on wrong usage.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KE_Layout/COrbLayoutSource.h"
#include "KE_Layout/COrbLayoutWriter.h"

namespace {

bool ReadText(const std::string& strPath, std::string& strText) {
  std::ifstream in(strPath, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  strText = ss.str();
  return true;
}

bool WriteBytes(const std::string& strPath, const std::string& strBytes) {
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  out << strBytes;
  out.close();
  if (!out) {
    std::cerr << strPath << ": cannot be written\n";
    return false;
  }
  return true;
}

int Usage() {
  std::cerr << "usage: layout_compiler -o <index.auf> <source.layout>...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string strIndexPath;
  std::vector<std::string> vecSources;
  for (int i = 1; i < argc; ++i) {
    const std::string strArg = argv[i];
    if (strArg == "-o" && i + 1 < argc)
      strIndexPath = argv[++i];
    else if (!strArg.empty() && strArg[0] == '-')
      return Usage();
    else
      vecSources.push_back(strArg);
  }
  if (strIndexPath.size() < 4 || vecSources.empty()) return Usage();

  std::vector<std::string> vecNames;
  std::vector<OrbGui::CLayoutEntry> vecEntries;
  std::map<std::string, std::string> mapDefinedIn;
  bool bOk = true;
  for (const std::string& strSource : vecSources) {
    std::string strText, strName, strError;
    OrbGui::CLayoutEntry entry;
    if (!ReadText(strSource, strText)) {
      std::cerr << strSource << ": cannot be read\n";
      bOk = false;
      continue;
    }
    if (!OrbGui::COrbLayoutSource::Parse(strText, strSource, strName, entry, strError)) {
      std::cerr << strError << "\n";
      bOk = false;
      continue;
    }
    auto it = mapDefinedIn.find(strName);
    if (it != mapDefinedIn.end()) {
      std::cerr << strSource << ":1: layout is already defined in " << it->second << "\n";
      bOk = false;
      continue;
    }
    mapDefinedIn[strName] = strSource;
    vecNames.push_back(strName);
    vecEntries.push_back(std::move(entry));
  }
  if (!bOk) return 1;

  const std::string strBase = strIndexPath.substr(0, strIndexPath.size() - 3);
  for (size_t i = 0; i < vecNames.size(); ++i)
    if (!WriteBytes(strBase + vecNames[i] + ".auc",
                    OrbGui::COrbLayoutWriter::WriteLayout(vecEntries[i])))
      return 1;
  return WriteBytes(strIndexPath, OrbGui::COrbLayoutWriter::WriteIndex(vecNames)) ? 0 : 1;
}
