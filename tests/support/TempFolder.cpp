/*
 * Creates a uniquely named folder under the system temporary folder and can make it the current
 * directory. At destruction it restores the old directory and then removes the folder. The free
 * functions read, write and test whole files in binary mode.
 */
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The system's folder for temporary files ("/tmp" here), written with '/'.
std::string TempRoot() {
  std::error_code ec;
  fs::path root = fs::temp_directory_path(ec);
  if (ec) root = "/tmp";
  std::string text = root.generic_string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

TempFolder::TempFolder(const char* szTag) {
  std::random_device seed;
  std::mt19937 random(seed());
  const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::string strRoot = TempRoot();
  // Up to 100 random names are tried. create_directory returns false for a name that exists, and
  // if all 100 fail the process aborts.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string strPath = strRoot + "/koru_" + szTag + "_";
    // sizeof counts the closing NUL, so the modulus is 62.
    for (int i = 0; i < 6; ++i) strPath += kLetters[random() % (sizeof kLetters - 1)];
    std::error_code ec;
    if (fs::create_directory(strPath, ec)) {
      m_strPath = strPath;
      return;
    }
  }
  std::abort();
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The old directory comes back first, so the process is no longer inside the folder being
  // removed.
  if (!m_strOldDir.empty()) {
    fs::current_path(m_strOldDir, ec);
    if (ec) std::abort();
  }
  // Write-protected files and folders go too.
  for (auto it = fs::recursive_directory_iterator(m_strPath, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Owner permissions are added to every entry so remove_all can delete write-protected files
    // and folders.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(m_strPath, ec);
}

void TempFolder::Write(const std::string& strRelative, const std::string& strBytes) const {
  const size_t uSlash = strRelative.rfind('/');
  if (uSlash != std::string::npos) MakeFolders(strRelative.substr(0, uSlash));
  WriteTestFile(PathOf(strRelative), strBytes);
}

std::string TempFolder::Read(const std::string& strRelative) const {
  return ReadTestFile(PathOf(strRelative));
}

void TempFolder::MakeFolders(const std::string& strRelative) const {
  // For "a/b/c" this creates a, a/b and a/b/c in turn. The last pass uses npos, which takes the
  // whole path, and errors such as an existing folder are ignored.
  for (size_t i = strRelative.find('/'); ; i = strRelative.find('/', i + 1)) {
    std::error_code ec;
    fs::create_directory(PathOf(strRelative.substr(0, i)), ec);
    if (i == std::string::npos) break;
  }
}

void TempFolder::Enter(const std::string& strRelative) {
  std::error_code ec;
  // Only the first Enter saves the old directory, so entering twice still restores the directory
  // from before the first.
  if (m_strOldDir.empty()) {
    m_strOldDir = fs::current_path(ec).string();
    if (ec) m_strOldDir = "/";
  }
  const std::string strDir = strRelative.empty() ? m_strPath : PathOf(strRelative);
  fs::current_path(strDir, ec);
  if (ec) std::abort();
}

std::string ReadTestFile(const std::string& strPath) {
  std::ifstream in(strPath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteTestFile(const std::string& strPath, const std::string& strBytes) {
  std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
  out << strBytes;
}

bool TestFileExists(const std::string& strPath) {
  std::error_code ec;
  return fs::exists(strPath, ec);
}

int CountOf(const std::string& strText, const std::string& strNeedle) {
  int n = 0;
  // The search resumes after each match, so matches do not overlap: "aa" occurs twice in "aaaa".
  for (size_t pos = strText.find(strNeedle); pos != std::string::npos;
       pos = strText.find(strNeedle, pos + strNeedle.size()))
    ++n;
  return n;
}
