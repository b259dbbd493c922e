// The process-wide registry of opened packs, keyed by NameHash of the pack
// path and guarded by one lock that covers pack lookup, pack loading and entry
// lookup. A pack is opened on the first path that names it and stays open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"

class CKEKernal_File;
class CKEKernal_File_Pack;

class CKEKernal_PackRegistry {
 public:
  static CKEKernal_PackRegistry& Get();

  // Looks a normalised path up in the pack named by its first folder, then in
  // the one named by its first two folders.
  CKEKernal_File* OpenFromPacks(const char* szNormalizedPath);

  bool QueryEntry(const char* szPackPath, const char* szEntryPath, KEKernal_PackEntryInfo* pInfo);

  // Registers a pack from its bytes in memory under a pack path such as
  // "config.wdf", so that paths below "config/" find its entries as they
  // would in a pack on disk. False when a pack of that path is already known
  // (it stays) or the bytes are no readable pack (it is then known, without
  // entries, like a damaged pack on disk).
  bool AddPackBytes(const char* szPackPath, const void* pBytes, size_t uSize);

  // Forgets every pack. Only for tests that build new packs under names used
  // before; no view of an entry may be alive.
  void ResetForTest();

 private:
  CKEKernal_PackRegistry() = default;
  CKEKernal_File_Pack* GetPack(const char* szPackPath);

  std::mutex m_Lock;
  std::map<uint32_t, CKEKernal_File_Pack*> m_mapPacks;
};
