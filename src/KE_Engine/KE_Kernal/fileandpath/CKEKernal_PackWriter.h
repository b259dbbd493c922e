// Builds ".wdf" packs in the layout CKEKernal_File_Pack reads: header, the
// entries' bytes in the order they were added, then the index in the same
// order, header and index scrambled by the keystream and the entries' bytes
// optionally by the content key.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class CKEKernal_PackWriter {
 public:
  explicit CKEKernal_PackWriter(bool bScrambleContent) : m_bScrambleContent(bScrambleContent) {}

  // Adds an entry under its path inside the pack (GBK, either separator).
  // Fails with a reason when another entry hashes alike (the same path in
  // another letter case or slash direction) or the pack would outgrow the
  // 32-bit offsets.
  bool AddEntry(const std::string& strEntryPath, const std::string& strData, uint32_t uExtra,
                std::string* pstrError);

  // The complete pack.
  std::string Build() const;

  // Writes the pack to a file (GBK path); false with the system error code in
  // pstrError when it cannot be written.
  bool WriteTo(const char* szPackPath, std::string* pstrError) const;

  size_t GetEntryCount() const { return m_vecEntries.size(); }

 private:
  struct Entry {
    uint32_t uHash;
    std::string strData;
    uint32_t uExtra;
  };

  bool m_bScrambleContent;
  std::vector<Entry> m_vecEntries;
  std::set<uint32_t> m_setHashes;
  uint64_t m_uContentBytes = 0;
};
