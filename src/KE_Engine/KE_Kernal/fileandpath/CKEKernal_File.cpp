/*
 * Implements a bounded, read-only view over a stream or a memory image, keeping begin, end and
 * current offsets in stream coordinates. Read checks the state, then ReadAtCurrent seeks or copies
 * and strips the content key by absolute position. Seek and SetPosition take view-relative offsets
 * and add the beginning. Eof reports positions outside the view through the log, a message box and
 * an assertion.
 */
#include "KE_Kernal/fileandpath/CKEKernal_File.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "KE_Kernal/fileandpath/CKEKernal_PackCipher.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

const char kSourceFile[] = "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_File";
const char kDamagedText[] = "文件结构损坏，若一定出现此情况，请重新安装客户端";

// Keeps begin + offset in int range: begin 100 with offset INT_MAX clamps to INT_MAX instead of
// wrapping negative. The end check in SetPosition then asserts.
int ClampToInt(int64_t nValue) {
  if (nValue > INT_MAX) return INT_MAX;
  if (nValue < INT_MIN) return INT_MIN;
  return static_cast<int>(nValue);
}

}  // namespace

CKEKernal_File::CKEKernal_File(FILE* fFile, const std::string& strName, int nEncrypt, int nBegin,
                               int nEnd, bool bOwnsStream)
    : m_fFile(fFile),
      m_strName(strName),
      m_nEncrypt(nEncrypt),
      m_nBeginTell(nBegin),
      m_nEndTell(nEnd),
      m_nCurTell(nBegin),
      m_bOwnsStream(bOwnsStream) {}

// The delegated view has a null stream and no ownership, so the destructor closes nothing.
CKEKernal_File::CKEKernal_File(const uint8_t* pImage, const std::string& strName, int nEncrypt,
                               int nBegin, int nEnd)
    : CKEKernal_File(nullptr, strName, nEncrypt, nBegin, nEnd, false) {
  m_pImage = pImage;
}

CKEKernal_File::~CKEKernal_File() {
  // Ownership is kept as a flag rather than read from the beginning offset,
  // so an entry that a damaged index places at offset 0 never closes the
  // pack's shared stream.
  if (m_bOwnsStream && m_fFile) std::fclose(m_fFile);
  m_fFile = nullptr;
}

// The position may equal the end but must not lie outside the view. A failure asserts, and Read
// then returns 0.
bool CKEKernal_File::CheckReadable(const void* pMemBuffer, int nLine) const {
  const bool bOk =
      HasSource() && m_nCurTell >= m_nBeginTell && m_nCurTell <= m_nEndTell && pMemBuffer;
  if (!bOk)
    KEKernal_AssertFailed(
        "this->m_fFile && this->m_nCurTell >= this->m_nBeginTell && this->m_nCurTell <= "
        "this->m_nEndTell && pMemBuffer",
        kSourceFile, nLine);
  return bOk;
}

unsigned CKEKernal_File::Read(void* pMemBuffer, unsigned uSize, unsigned uCount) {
  if (!CheckReadable(pMemBuffer, 113)) return 0;
  return ReadAtCurrent(pMemBuffer, uSize, uCount);
}

unsigned CKEKernal_File::ReadAtCurrent(void* pMemBuffer, unsigned uSize, unsigned uCount) {
  if (uSize == 0 || uCount == 0 || m_nCurTell >= m_nEndTell) return 0;
  // Only whole items that fit before the end of the view are read, so an entry
  // never hands out the bytes of its neighbours in the pack.
  const uint64_t uLeft = static_cast<uint64_t>(m_nEndTell - m_nCurTell);
  uint64_t uItems = uCount;
  // Example: with 10 bytes left, uSize 4 and uCount 5 ask for 20 > 10 bytes, so uItems becomes 2
  // and 8 bytes are read. With uSize 12, there are 0 items and nothing is read.
  if (uItems * uSize > uLeft) uItems = uLeft / uSize;
  if (uItems == 0) return 0;
  size_t uGot = static_cast<size_t>(uItems);
  if (m_pImage) {
    std::memcpy(pMemBuffer, m_pImage + m_nCurTell, uGot * uSize);
  } else {
    // The position is set on every read because other views may share the stream. fread may still
    // return fewer items than asked.
    if (std::fseek(m_fFile, m_nCurTell, SEEK_SET) != 0) return 0;
    uGot = std::fread(pMemBuffer, uSize, uGot, m_fFile);
  }
  const unsigned uBytes = static_cast<unsigned>(uGot * uSize);
  // The key is chosen by absolute stream position, which matches how the writer scrambled the
  // entry. A read that starts mid-entry therefore still unscrambles correctly.
  if (m_nEncrypt)
    CKEKernal_PackCipher::ApplyContentKey(static_cast<uint8_t*>(pMemBuffer), uBytes,
                                          static_cast<uint64_t>(m_nCurTell));
  m_nCurTell += static_cast<int>(uBytes);
  return uBytes;
}

int CKEKernal_File::Seek(int nOffset, int nOrigin) {
  if (!HasSource()) return -1;
  int64_t nTarget;
  switch (nOrigin) {
    case 0:
    case -1:
      nTarget = nOffset;
      break;
    case 1:
      // Begin 100, current 150 and offset 10 target view offset 60.
      nTarget = static_cast<int64_t>(m_nCurTell - m_nBeginTell) + nOffset;
      break;
    case 2:
      // A 200-byte view with offset -20 targets 180. Offset 0 lands on the end, where Eof is true.
      nTarget = static_cast<int64_t>(GetSize()) + nOffset;
      break;
    default:
      return -1;
  }
  // A target in front of the beginning is refused like one past the end.
  if (nTarget > GetSize() || nTarget < 0) return -1;
  SetPosition(static_cast<int>(nTarget));
  return 0;
}

int CKEKernal_File::SetPosition(int nOffset) {
  const int nPrevious = m_nCurTell - m_nBeginTell;
  m_nCurTell = ClampToInt(static_cast<int64_t>(m_nBeginTell) + nOffset);
  if (!(m_nCurTell <= m_nEndTell))
    KEKernal_AssertFailed("m_nCurTell <= m_nEndTell", kSourceFile, 159);
  return nPrevious;
}

bool CKEKernal_File::Eof() {
  if (!HasSource()) {
    KEKernal_AssertFailed("m_fFile", kSourceFile, 43);
    return true;
  }
  if (m_nCurTell < m_nBeginTell || m_nCurTell > m_nEndTell) {
    const std::string strText = m_strName + kDamagedText;
    Log(WL_ERROR, M_Logic, "%s %s curr[%d] begin[%d] end[%d]", "CKEKernal_File::Eof",
        strText.c_str(), m_nCurTell, m_nBeginTell, m_nEndTell);
    KEKernal_ShowKernelBox(strText.c_str());
    if (m_nCurTell < m_nBeginTell || m_nCurTell > m_nEndTell)
      KEKernal_AssertFailed("m_nCurTell >= m_nBeginTell && m_nCurTell <= m_nEndTell", kSourceFile,
                            56);
  }
  return m_nCurTell == m_nEndTell;
}
