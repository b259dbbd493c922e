/*
 * Entry view whose reads serialise on the owning pack's mutex, so the seeks and reads of views
 * sharing one stream cannot interleave.
 */
#include "KE_Kernal/fileandpath/CKEKernal_Multithread_File.h"

CKEKernal_Multithread_File::CKEKernal_Multithread_File(FILE* fFile, const std::string& strName,
                                                       int nEncrypt, int nBegin, int nEnd,
                                                       std::mutex* pPackLock)
    : CKEKernal_File(fFile, strName, nEncrypt, nBegin, nEnd, false), m_pPackLock(pPackLock) {}

unsigned CKEKernal_Multithread_File::Read(void* pMemBuffer, unsigned uSize, unsigned uCount) {
  if (!CheckReadable(pMemBuffer, 240)) return 0;
  // Without a lock, the read goes straight through, as in the base class.
  if (!m_pPackLock) return ReadAtCurrent(pMemBuffer, uSize, uCount);
  std::lock_guard<std::mutex> lock(*m_pPackLock);
  return ReadAtCurrent(pMemBuffer, uSize, uCount);
}
