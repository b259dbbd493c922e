// The one way the program opens its data files: as a loose file on disk or as
// an entry of a ".wdf" pack named after the first folder (or the first two
// folders) of the path, in the order chosen at start-up.
#pragma once

#include <cstdint>

class CKEKernal_File;

// Opens a data file for reading. Without bAllowPack only the loose file is
// tried; with it the packs and the loose file in the order set by
// KEKernal_SetReadPackFirst. Returns null when the file is nowhere (no message).
// The caller deletes the view.
CKEKernal_File* OpenFile(const char* szPath, bool bAllowPack);

// Start-up sets the search order: true looks in the packs first (the ini's
// ReadPackFirst 0), false on disk first. Packs come first until it is called.
void KEKernal_SetReadPackFirst(bool bPackFirst);
bool KEKernal_GetReadPackFirst();

// One entry of a pack's index.
struct KEKernal_PackEntryInfo {
  uint32_t uOffset = 0;
  uint32_t uSize = 0;
  uint32_t uExtra = 0;  // the further word of the index entry, not used for reading
};

// Looks an entry up in a pack (opening the pack on first use).
bool KEKernal_QueryEntry(const char* szPackPath, const char* szEntryPath,
                         KEKernal_PackEntryInfo* pInfo);

// The block a LoadFile consumer receives: the file's bytes (followed by a zero
// byte), a reserved zero word and the size.
struct KEKernal_FileBlock {
  const char* pData;
  uint32_t uReserved;
  uint32_t uSize;
};
typedef void (*KEKernal_FileConsumer)(void* pContext, const KEKernal_FileBlock* pBlock);

// Reads a whole data file (packs allowed) and hands it to the consumer, which
// copies what it keeps; the buffer is freed when the consumer returns.
bool KEKernal_LoadFile(const char* szFileName, void* pContext, KEKernal_FileConsumer pfnConsumer);

