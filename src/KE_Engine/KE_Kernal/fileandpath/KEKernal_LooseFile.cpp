#include "KE_Kernal/fileandpath/KEKernal_LooseFile.h"

#include <climits>
#include <cstdio>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/file_system.h"

CKEKernal_File* KEKernal_OpenLooseFile(const char* szPath) {
  // Folders open as streams on this system but not on the one the program
  // was made for; they are never data files.
  if (platform::IsDirectory(szPath)) return nullptr;
  FILE* fFile = platform::OpenFile(szPath, "rb");
  if (!fFile) return nullptr;
  long nLength = -1;
  if (std::fseek(fFile, 0, SEEK_END) == 0) nLength = std::ftell(fFile);
  if (nLength < 0 || nLength > INT_MAX) {
    Log(WL_ERROR, M_Logic, "KEKernal_OpenLooseFile %s 无法取得长度或文件过大，错误码%d", szPath,
        platform::GetLastError());
    std::fclose(fFile);
    return nullptr;
  }
  std::fseek(fFile, 0, SEEK_SET);
  return new CKEKernal_File(fFile, szPath, 0, 0, static_cast<int>(nLength), true);
}
