/*
 * Maps the layer's file calls onto the system's wide-character functions. Every GBK path goes
 * through WidePath before it reaches the system, and names coming back go through FromWide.
 * Failures record a code in a per-thread slot that this namespace's GetLastError and SetLastError
 * read and write; this slot is separate from the system's own last error, and the helper Failed
 * copies the system's code into it. WriteFileAtomic writes a sibling ".tmp" file, flushes it, and
 * only then moves it over the target.
 */
#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "platform/charset.h"

namespace platform {

namespace {

// A GBK path as the system's wide-character functions take it, separators
// turned into '\' after the conversion (0x5C can be the trail byte of a GBK
// character).
std::wstring WidePath(const char* gbkPath) {
  const std::u16string utf16 = GbkToUtf16(gbkPath ? gbkPath : "");
  std::wstring wide(utf16.begin(), utf16.end());
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

// The inverse of WidePath for names the system returns. wchar_t is 16 bits on Windows, so copying
// the units into a u16string keeps them unchanged.
std::string FromWide(const std::wstring& wide) {
  return Utf16ToGbk(std::u16string(wide.begin(), wide.end()));
}

// Widens the fopen mode byte by byte. The modes passed in this file ("rb", "wb") are ASCII, so
// each char maps to the same wide character.
std::wstring WideMode(const char* mode) {
  std::wstring wide;
  for (const char* p = mode ? mode : ""; *p; ++p) wide += static_cast<wchar_t>(*p);
  return wide;
}

// Returns INVALID_FILE_ATTRIBUTES when the path does not exist or cannot be queried; both
// FileExists and IsDirectory test for it.
DWORD AttributesOf(const char* gbkPath) { return ::GetFileAttributesW(WidePath(gbkPath).c_str()); }

// The last system error of a failed call as the layer's error code.
bool Failed() {
  // Always returns false after recording the code, so callers can write "ok ? true : Failed()".
  SetLastError(static_cast<int>(::GetLastError()));
  return false;
}

}  // namespace

FILE* OpenFile(const char* gbkPath, const char* mode) {
  FILE* file = ::_wfopen(WidePath(gbkPath).c_str(), WideMode(mode).c_str());
  // A null FILE* leaves the system's current error in the layer's slot for the caller.
  if (!file) SetLastError(static_cast<int>(::GetLastError()));
  return file;
}

bool FileExists(const char* gbkPath) { return AttributesOf(gbkPath) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const char* gbkPath) {
  const DWORD attributes = AttributesOf(gbkPath);
  // INVALID_FILE_ATTRIBUTES has every bit set, so testing the directory flag alone would report a
  // missing path as a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const char* gbkPath) {
  const std::wstring path = WidePath(gbkPath);
  ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  // The attributes were reset to normal just before this, so a read-only file is deleted too. Only
  // DeleteFileW's failure is reported.
  return ::DeleteFileW(path.c_str()) ? true : Failed();
}

bool MakeDirectory(const char* gbkPath) {
  return ::CreateDirectoryW(WidePath(gbkPath).c_str(), nullptr) ? true : Failed();
}

bool CopyOneFile(const char* fromGbk, const char* toGbk) {
  // FALSE for the fail-if-exists argument, so an existing target is overwritten.
  return ::CopyFileW(WidePath(fromGbk).c_str(), WidePath(toGbk).c_str(), FALSE) ? true : Failed();
}

bool ReadFileBytes(const char* gbkPath, std::string& out) {
  out.clear();
  if (IsDirectory(gbkPath)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  FILE* file = OpenFile(gbkPath, "rb");
  if (!file) return false;
  // A 64 KiB stack buffer. fread returns 0 both at end of file and on error; ferror afterwards
  // tells the two apart.
  char buffer[1 << 16];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) SetLastError(ERROR_READ_FAULT);
  return ok;
}

namespace {

// FILETIME counts 100 ns steps since 1601; the layer counts seconds since 1970.
int64_t SecondsSince1970(const FILETIME& time) {
  const uint64_t ticks = (static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  const uint64_t kTicksFrom1601To1970 = 116444736000000000ULL;
  // Times before 1970 clamp to 0 instead of going negative. Example: ticks = 116444736000000000 +
  // 25000000 gives 25000000 / 10000000 = 2 seconds.
  if (ticks < kTicksFrom1601To1970) return 0;
  return static_cast<int64_t>((ticks - kTicksFrom1601To1970) / 10000000ULL);
}

}  // namespace

bool WriteFileAtomic(const char* gbkPath, const std::string& bytes) {
  const std::wstring path = WidePath(gbkPath);
  // The temporary sits in the same folder as the target, so the final MoveFileExW renames it
  // within that folder.
  const std::wstring temp = path + L".tmp";
  // Share mode 0 keeps others from opening the temporary while it is written. CREATE_ALWAYS
  // truncates a leftover ".tmp".
  const HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Failed();
  // WriteFile takes at most a DWORD of bytes a call.
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    // Chunks are at most 1 << 30 bytes (1 GiB), below the DWORD limit. A short write ends the loop
    // with ok false.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    ok = ::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written == chunk;
    done += written;
  }
  ok = ok && ::FlushFileBuffers(file);
  // The error is captured before CloseHandle, which can change the system's last error. A close
  // failure replaces it only when every earlier step succeeded.
  DWORD error = ok ? 0 : ::GetLastError();
  if (!::CloseHandle(file) && ok) {
    ok = false;
    error = ::GetLastError();
  }
  if (ok && !::MoveFileExW(temp.c_str(), path.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = ::GetLastError();
  }
  if (!ok) {
    ::DeleteFileW(temp.c_str());
    // A zero code falls back to ERROR_WRITE_FAULT, so a failure always leaves a nonzero code.
    SetLastError(static_cast<int>(error ? error : ERROR_WRITE_FAULT));
  }
  return ok;
}

bool ListFolder(const char* gbkPath, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::wstring pattern = WidePath(gbkPath);
  // "C:\data" becomes "C:\data\*", and a path already ending in "\" only gets the "*". An empty
  // path gives "*".
  if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  const HANDLE find = ::FindFirstFileW(pattern.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return Failed();
  do {
    const std::wstring name = found.cFileName;
    // In a do-while, continue jumps to the FindNextFileW test, so skipping "." and ".." still
    // advances the search.
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    entry.strName = FromWide(name);
    entry.nModifiedTime = SecondsSince1970(found.ftLastWriteTime);
    entry.bFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    entries.push_back(entry);
  } while (::FindNextFileW(find, &found));
  // FindNextFileW returns false both at the end and on error, so the code is read before FindClose
  // can change it. Only ERROR_NO_MORE_FILES counts as a complete listing; any other code discards
  // the partial list.
  const DWORD error = ::GetLastError();
  ::FindClose(find);
  if (error != ERROR_NO_MORE_FILES) {
    entries.clear();
    SetLastError(static_cast<int>(error));
    return false;
  }
  return true;
}

bool SetCurrentDir(const char* gbkPath) {
  return ::SetCurrentDirectoryW(WidePath(gbkPath).c_str()) ? true : Failed();
}

std::string GetCurrentDir() {
  // With a size of 0, the call returns the length including the terminating zero. The second call
  // returns it without that zero, so the resize drops it.
  const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::string();
  std::wstring wide(size, L'\0');
  const DWORD length = ::GetCurrentDirectoryW(size, &wide[0]);
  wide.resize(length);
  // The drive's root keeps its separator on Windows ("C:\"); the layer's
  // folders never end in one.
  if (wide.size() > 1 && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
  return FromWide(wide);
}

std::string GetModulePath() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    // A length equal to the buffer size means the path was cut, so the buffer doubles (260, 520,
    // ...) until the whole path fits.
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    if (length < buffer.size()) return FromWide(std::wstring(buffer.data(), length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string GetModuleDirectory() {
  std::string path = GetModulePath();
  const size_t cut = path.find_last_of("\\/");
  // Keeps the trailing separator: "C:\tool\app.exe" gives "C:\tool\". A path with no separator
  // gives an empty string.
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

namespace {
// The layer's own error code, as errno is on the other backend.
thread_local int t_nLastError = 0;
}  // namespace

// The slot is thread_local, so a failure on one thread never overwrites another thread's code.
int GetLastError() { return t_nLastError; }
void SetLastError(int code) { t_nLastError = code; }

}  // namespace platform
