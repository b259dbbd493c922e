// A registry of opened packs, keyed by NameHash of the pack path and guarded
// by one lock that covers pack lookup, pack loading and entry lookup. A pack
// is opened on the first path that names it and stays open while the registry
// lives. OpenFile reads through the installed registry: the process's own,
// which lives to the very end, unless another one was installed (a program
// or a test that wants a fresh set of packs creates its own and installs it).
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
  CKEKernal_PackRegistry() = default;
  // Closes its packs; no view of one of their entries may be alive.
  ~CKEKernal_PackRegistry();
  CKEKernal_PackRegistry(const CKEKernal_PackRegistry&) = delete;
  CKEKernal_PackRegistry& operator=(const CKEKernal_PackRegistry&) = delete;

  // The installed registry.
  static CKEKernal_PackRegistry& Get();
  // Makes pRegistry (nullptr: the process's own) the installed one and
  // returns the one installed before. pRegistry must stay alive while it is
  // installed.
  static CKEKernal_PackRegistry* Install(CKEKernal_PackRegistry* pRegistry);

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

 private:
  CKEKernal_File_Pack* GetPack(const char* szPackPath);

  std::mutex m_Lock;
  std::map<uint32_t, CKEKernal_File_Pack*> m_mapPacks;
};
