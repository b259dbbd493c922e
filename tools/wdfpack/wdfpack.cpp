// wdfpack: puts every file of a folder into a ".wdf" pack.
//
//   wdfpack [--scramble-content] <folder> <pack.wdf>
//
// Each file becomes an entry named by its path relative to the folder, with
// '/' between folders and in the program's GBK charset, so the pack answers
// the same paths the loose folder did: packing data/config as config.wdf lets
// "config/sys/NetJudged.csv" be found as the entry "sys/NetJudged.csv".
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_PackWriter.h"
#include "platform/charset.h"

namespace fs = std::filesystem;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: wdfpack [--scramble-content] <folder> <pack.wdf>\n");
  return 2;
}

bool ReadWholeFile(const fs::path& path, std::string* pstrData) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  pstrData->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  bool bScramble = false;
  std::vector<std::string> vecArgs;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scramble-content") == 0)
      bScramble = true;
    else
      vecArgs.push_back(argv[i]);
  }
  if (vecArgs.size() != 2) return Usage();

  const fs::path folder(vecArgs[0]);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "wdfpack: %s is not a folder\n", vecArgs[0].c_str());
    return 1;
  }

  std::vector<std::string> vecRelative;
  for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) vecRelative.push_back(it->path().lexically_relative(folder).generic_string());
  }
  if (ec) {
    std::fprintf(stderr, "wdfpack: cannot list %s: %s\n", vecArgs[0].c_str(), ec.message().c_str());
    return 1;
  }
  std::sort(vecRelative.begin(), vecRelative.end());

  CKEKernal_PackWriter writer(bScramble);
  for (const std::string& strRelative : vecRelative) {
    std::string strData;
    if (!ReadWholeFile(folder / strRelative, &strData)) {
      std::fprintf(stderr, "wdfpack: cannot read %s\n", strRelative.c_str());
      return 1;
    }
    std::string strError;
    if (!writer.AddEntry(platform::Utf8ToGbk(strRelative), strData, 0, &strError)) {
      std::fprintf(stderr, "wdfpack: %s\n", strError.c_str());
      return 1;
    }
  }

  std::string strError;
  if (!writer.WriteTo(platform::Utf8ToGbk(vecArgs[1]).c_str(), &strError)) {
    std::fprintf(stderr, "wdfpack: %s: %s\n", vecArgs[1].c_str(), strError.c_str());
    return 1;
  }
  std::printf("wdfpack: %zu entries -> %s\n", writer.GetEntryCount(), vecArgs[1].c_str());
  return 0;
}
