#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform/charset.h"

namespace platform {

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

namespace {

const char* const kTempSuffix = ".tmp";

// write() until every byte is out: a write may take fewer bytes than asked
// or be interrupted by a signal before it took any.
bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// A rename reaches the disk with the folder that holds the name; without
// this the old content can come back after a power cut. A folder that
// cannot be flushed changes nothing of the result: the file itself is on
// the disk and the rename is done.
void SyncFolderOf(const std::string& hostPath) {
  const size_t cut = hostPath.find_last_of('/');
  const std::string folder = cut == std::string::npos ? "." : cut == 0 ? "/" : hostPath.substr(0, cut);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const char* gbkPath, const std::string& bytes) {
  const std::string host = ToHostPath(gbkPath);
  const std::string temp = host + kTempSuffix;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int saved = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && ::rename(temp.c_str(), host.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    errno = saved;
    return false;
  }
  SyncFolderOf(host);
  return true;
}

bool ListFolder(const char* gbkPath, std::vector<FolderEntry>& entries) {
  entries.clear();
  const std::string host = ToHostPath(gbkPath);
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return false;
  // readdir tells its end from a failure only by errno.
  int saved = 0;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(dir);
    if (!e) {
      saved = errno;
      break;
    }
    const std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0) continue;  // gone meanwhile
    FolderEntry entry;
    entry.strName = Utf8ToGbk(name);
    entry.nModifiedTime = static_cast<int64_t>(st.st_mtime);
    entry.bFolder = S_ISDIR(st.st_mode);
    entries.push_back(entry);
  }
  ::closedir(dir);
  errno = saved;
  return saved == 0;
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
