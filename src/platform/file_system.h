// Files and folders standing in for the Windows file functions the program
// uses. Every path is a GBK byte string as the program keeps it, written with
// either separator; the layer converts it to the host charset (UTF-8) and to
// '/' before it reaches the system, so a file named by a Chinese server name
// gets a readable name on this platform.
//
// Does not reproduce: drive letters and UNC paths, case-insensitive names,
// share modes, file attributes, the MAX_PATH limit.
#pragma once

#include <cstdio>
#include <string>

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
