// A view on one entry of a pack. All entries of a pack share the pack's
// stream, so each seek-and-read holds the pack's lock.
#pragma once

#include <mutex>

#include "KE_Kernal/fileandpath/CKEKernal_File.h"

class CKEKernal_Multithread_File : public CKEKernal_File {
 public:
  CKEKernal_Multithread_File(FILE* fFile, const std::string& strName, int nEncrypt, int nBegin,
                             int nEnd, std::mutex* pPackLock);

  unsigned Read(void* pMemBuffer, unsigned uSize, unsigned uCount) override;

 private:
  std::mutex* m_pPackLock;
};
