// Files and folders standing in for the Windows file functions the program
// uses. Every path is a GBK byte string as the program keeps it, written with
// either separator; the layer converts it to the host charset (UTF-8) and to
// '/' before it reaches the system, so a file named by a Chinese server name
// gets a readable name on this platform.
//
// Does not reproduce: drive letters and UNC paths, case-insensitive names,
// share modes, file attributes, the MAX_PATH limit.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// GBK path with '\' or '/' -> host path (UTF-8, '/').
std::string ToHostPath(const char* gbkPath);

// fopen on the converted path; the mode is passed unchanged ("rb", "wb", "a+"...).
FILE* OpenFile(const char* gbkPath, const char* mode);

bool FileExists(const char* gbkPath);       // a file or folder is there
bool IsDirectory(const char* gbkPath);
bool RemoveFile(const char* gbkPath);        // DeleteFile; clears read-only first
bool MakeDirectory(const char* gbkPath);     // CreateDirectory (one level)
bool CopyOneFile(const char* fromGbk, const char* toGbk);
// Reads a whole file into out (replacing it); false with the error code set
// when it cannot be opened, is a folder, or a read fails.
bool ReadFileBytes(const char* gbkPath, std::string& out);
// Replaces the file's content with bytes in one step, so that whoever reads
// it, now or after the program was killed or the power went, finds either the
// old content or the new one whole, never a part: the bytes go into the
// temporary file "<path>.tmp" beside it, which is flushed to the disk and then
// renamed over the file (on Windows MoveFileExW with MOVEFILE_REPLACE_EXISTING
// | MOVEFILE_WRITE_THROUGH). A failure (disk full, no right to write there, a
// folder in the file's place) leaves the old file exactly as it was, removes
// the temporary file and returns false with the error code set. The new file
// gets the usual rights of a new file, not those of the old one.
bool WriteFileAtomic(const char* gbkPath, const std::string& bytes);
// One entry of a folder: its name (GBK, no path) and when it was last
// written, in seconds since 1970 (UTC).
struct FolderEntry {
  std::string strName;
  int64_t nModifiedTime = 0;
  bool bFolder = false;
};
// The entries of a folder, "." and ".." left out, in no particular order
// (FindFirstFile / FindNextFile). False with the error code set when the
// folder cannot be read.
bool ListFolder(const char* gbkPath, std::vector<FolderEntry>& entries);
bool SetCurrentDir(const char* gbkPath);
std::string GetCurrentDir();           // GBK, without a trailing separator
std::string GetModulePath();             // GBK path of the running executable
std::string GetModuleDirectory();            // the same cut after its last separator

// The system error code of the last failing call of this layer (errno here).
int GetLastError();
// SetLastError: what the next GetLastError reports, for a failure the caller
// found itself (a refused name, a missing pipe).
void SetLastError(int code);

}  // namespace platform
