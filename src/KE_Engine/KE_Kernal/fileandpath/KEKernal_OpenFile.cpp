/*
 * Opens data files by normalising the path, then trying the packs and the loose file on disk in
 * the order held in one process-wide flag. It also answers pack index queries and reads a whole
 * file into a temporary buffer for a callback. The flag is atomic, so it can be set and read from
 * different threads without a data race.
 */
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/CKEKernal_PackRegistry.h"
#include "KE_Kernal/fileandpath/KEKernal_LooseFile.h"
#include "KE_Kernal/fileandpath/KEKernal_Path.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

std::atomic<bool> g_bReadPackFirst{true};

}  // namespace

void KEKernal_SetReadPackFirst(bool bPackFirst) { g_bReadPackFirst = bPackFirst; }

bool KEKernal_GetReadPackFirst() { return g_bReadPackFirst; }

CKEKernal_File* OpenFile(const char* szPath, bool bAllowPack) {
  if (!szPath) return nullptr;
  char szNormalized[KEKERNAL_MAX_PATH];
  if (!KEKernal_NormalizePath(szPath, szNormalized)) {
    Log(WL_ERROR, M_Logic, "OpenFile 路径过长(%u字节)：%.80s...",
        static_cast<unsigned>(std::strlen(szPath)), szPath);
    return nullptr;
  }
  // Without bAllowPack the pack registry is never touched, not even to be created.
  if (!bAllowPack) return KEKernal_OpenLooseFile(szNormalized);

  CKEKernal_PackRegistry& registry = CKEKernal_PackRegistry::Get();
  // Whichever source comes first, the other is only a fallback, so null means that both have
  // failed.
  if (g_bReadPackFirst) {
    if (CKEKernal_File* pFile = registry.OpenFromPacks(szNormalized)) return pFile;
    return KEKernal_OpenLooseFile(szNormalized);
  }
  if (CKEKernal_File* pFile = KEKernal_OpenLooseFile(szNormalized)) return pFile;
  return registry.OpenFromPacks(szNormalized);
}

bool KEKernal_QueryEntry(const char* szPackPath, const char* szEntryPath,
                         KEKernal_PackEntryInfo* pInfo) {
  return CKEKernal_PackRegistry::Get().QueryEntry(szPackPath, szEntryPath, pInfo);
}

bool KEKernal_LoadFile(const char* szFileName, void* pContext, KEKernal_FileConsumer pfnConsumer) {
  const bool bNamed = szFileName != nullptr && szFileName[0] != 0;
  if (!bNamed) {
    KEKernal_AssertFailed("szFileName != NULL && szFileName[0] != 0",
                          "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_File", 268);
    return false;
  }
  CKEKernal_File* pFile = OpenFile(szFileName, true);
  if (!pFile) return false;
  const int nSize = pFile->GetSize();
  // One byte more than the size, zero-filled, so the bytes are always zero-terminated.
  std::vector<char> vecBuffer(static_cast<size_t>(nSize) + 1, 0);
  const unsigned uRead = pFile->Read(vecBuffer.data(), 1, static_cast<unsigned>(nSize));
  // After a short read the terminator moves up to uRead, and the block reports the bytes actually
  // read, not the size of the view.
  vecBuffer[uRead] = 0;
  KEKernal_FileBlock block{vecBuffer.data(), 0, uRead};
  if (pfnConsumer) pfnConsumer(pContext, &block);
  // The view is deleted only after the consumer returns, and the buffer is freed when this
  // function returns.
  delete pFile;
  return true;
}
