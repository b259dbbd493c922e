#include "platform/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/charset.h"

namespace platform {

std::string ToHostPath(const char* gbkPath) {
  std::string host = GbkToUtf8(gbkPath ? gbkPath : "");
  // Replaced after the conversion: in GBK 0x5C can be the second byte of a
  // double-byte character, in UTF-8 it is always a backslash.
  for (char& c : host)
    if (c == '\\') c = '/';
  return host;
}

FILE* OpenFile(const char* gbkPath, const char* mode) {
  return std::fopen(ToHostPath(gbkPath).c_str(), mode);
}

bool FileExists(const char* gbkPath) {
  struct stat st;
  return ::stat(ToHostPath(gbkPath).c_str(), &st) == 0;
}

bool IsDirectory(const char* gbkPath) {
  struct stat st;
  return ::stat(ToHostPath(gbkPath).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool RemoveFile(const char* gbkPath) {
  std::string host = ToHostPath(gbkPath);
  ::chmod(host.c_str(), 0644);  // SetFileAttributes(NORMAL) before the deletion
  return ::unlink(host.c_str()) == 0;
}

bool MakeDirectory(const char* gbkPath) {
  return ::mkdir(ToHostPath(gbkPath).c_str(), 0755) == 0;
}

bool CopyOneFile(const char* fromGbk, const char* toGbk) {
  FILE* in = OpenFile(fromGbk, "rb");
  if (!in) return false;
  FILE* out = OpenFile(toGbk, "wb");
  if (!out) {
    int saved = errno;
    std::fclose(in);
    errno = saved;
    return false;
  }
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) {
    if (std::fwrite(buffer.data(), 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (std::fclose(out) != 0) ok = false;
  return ok;
}

bool ReadFileBytes(const char* gbkPath, std::string& out) {
  out.clear();
  FILE* file = OpenFile(gbkPath, "rb");
  if (!file) return false;
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
  // A folder opens for reading here; its first read fails with EISDIR.
  const bool ok = !std::ferror(file);
  const int saved = errno;
  std::fclose(file);
  errno = saved;
  return ok;
}

bool SetCurrentDir(const char* gbkPath) { return ::chdir(ToHostPath(gbkPath).c_str()) == 0; }

std::string GetCurrentDir() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) return std::string();
  return Utf8ToGbk(buffer);
}

std::string GetModulePath() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  buffer[n] = '\0';
  return Utf8ToGbk(buffer);
}

std::string GetModuleDirectory() {
  std::string path = GetModulePath();
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

int GetLastError() { return errno; }

void SetLastError(int code) { errno = code; }

}  // namespace platform
