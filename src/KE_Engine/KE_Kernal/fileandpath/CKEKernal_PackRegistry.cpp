/*
 * Maps pack paths to opened packs and resolves normalised file paths to entry views through them,
 * all under one mutex. GetPack loads a pack on first use and caches it. OpenFromPacks and
 * QueryEntry call it with the lock held.
 */
#include "KE_Kernal/fileandpath/CKEKernal_PackRegistry.h"

#include <atomic>
#include <cstring>
#include <string>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"
#include "KE_Kernal/fileandpath/CKEKernal_File_Pack.h"
#include "KE_Kernal/fileandpath/KEKernal_LooseFile.h"
#include "KE_Kernal/fileandpath/KEKernal_Path.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"

namespace {

std::atomic<CKEKernal_PackRegistry*> g_pInstalled{nullptr};

CKEKernal_PackRegistry& ProcessRegistry() {
  // Never destroyed: views of pack entries may be used until the very end.
  static CKEKernal_PackRegistry* s_pRegistry = new CKEKernal_PackRegistry();
  return *s_pRegistry;
}

}  // namespace

CKEKernal_PackRegistry::~CKEKernal_PackRegistry() {
  for (auto& entry : m_mapPacks) delete entry.second;
}

CKEKernal_PackRegistry& CKEKernal_PackRegistry::Get() {
  // The atomic load lets Install swap registries without taking any registry's lock.
  CKEKernal_PackRegistry* pInstalled = g_pInstalled.load();
  return pInstalled ? *pInstalled : ProcessRegistry();
}

CKEKernal_PackRegistry* CKEKernal_PackRegistry::Install(CKEKernal_PackRegistry* pRegistry) {
  return g_pInstalled.exchange(pRegistry);
}

CKEKernal_File_Pack* CKEKernal_PackRegistry::GetPack(const char* szPackPath) {
  const uint32_t uHash = NameHash(szPackPath);
  auto it = m_mapPacks.find(uHash);
  if (it != m_mapPacks.end()) return it->second;

  CKEKernal_File* pPackFile = KEKernal_OpenLooseFile(szPackPath);
  // A pack whose file cannot be opened is not registered, so later lookups try the disk again.
  if (!pPackFile) return nullptr;
  // Registered before it is read, so a damaged pack is tried only once and
  // stays without entries.
  CKEKernal_File_Pack* pPack = new CKEKernal_File_Pack();
  m_mapPacks[uHash] = pPack;
  pPack->Open(szPackPath, pPackFile);
  return pPack;
}

CKEKernal_File* CKEKernal_PackRegistry::OpenFromPacks(const char* szNormalizedPath) {
  // Example: "data/ui/btn.tga" first tries "data.wdf" with entry "ui/btn.tga", then "data/ui.wdf"
  // with entry "btn.tga". The second pack is tried only when no file for the first can be opened,
  // not when the first lacks the entry.
  const char* pFirst = std::strchr(szNormalizedPath, '/');
  if (!pFirst) return nullptr;

  std::lock_guard<std::mutex> lock(m_Lock);
  std::string strPack(szNormalizedPath, pFirst - szNormalizedPath);
  const char* pEntry = pFirst + 1;
  CKEKernal_File_Pack* pPack = GetPack((strPack + ".wdf").c_str());
  if (!pPack) {
    const char* pSecond = std::strchr(pFirst + 1, '/');
    if (!pSecond) return nullptr;
    strPack.assign(szNormalizedPath, pSecond - szNormalizedPath);
    pEntry = pSecond + 1;
    pPack = GetPack((strPack + ".wdf").c_str());
    if (!pPack) return nullptr;
  }
  return pPack->OpenEntry(pEntry);
}

bool CKEKernal_PackRegistry::QueryEntry(const char* szPackPath, const char* szEntryPath,
                                        KEKernal_PackEntryInfo* pInfo) {
  if (!szPackPath || !szEntryPath) return false;
  // Holding the lock across GetPack keeps two threads from loading the same pack twice.
  std::lock_guard<std::mutex> lock(m_Lock);
  CKEKernal_File_Pack* pPack = GetPack(szPackPath);
  return pPack && pPack->QueryEntry(szEntryPath, pInfo);
}

bool CKEKernal_PackRegistry::AddPackBytes(const char* szPackPath, const void* pBytes,
                                          size_t uSize) {
  // Keyed as the lookups of OpenFromPacks key a pack found on disk.
  char szNormalized[KEKERNAL_MAX_PATH];
  if (!szPackPath || !KEKernal_NormalizePath(szPackPath, szNormalized)) return false;
  std::lock_guard<std::mutex> lock(m_Lock);
  // operator[] inserts a null slot for a new path, so a non-null slot means the path is already
  // registered.
  CKEKernal_File_Pack*& pPack = m_mapPacks[NameHash(szNormalized)];
  if (pPack) return false;
  pPack = new CKEKernal_File_Pack();
  // From here the registry owns the pack, and its destructor deletes it.
  return pPack->OpenBytes(szNormalized, pBytes, uSize);
}
