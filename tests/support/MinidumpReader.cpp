/*
 * Parses a minidump held in memory. The header gives the stream count and directory offset, and
 * each directory entry gives a stream's type, size and offset. The thread list, module list and
 * exception streams are decoded into a MinidumpSummary. Every read goes through Bytes, which
 * checks offsets against the held string, and counts are capped before being multiplied into
 * sizes. The summary is built locally and copied out only when every stream checks.
 */
#include "support/MinidumpReader.h"

#include <cstring>

namespace {

constexpr uint32_t kSignature = 0x504d444d;  // "MDMP"
constexpr size_t kHeaderSize = 32;
// Each entry holds type, size and offset, four bytes each, read at +0, +4 and +8.
constexpr size_t kDirectoryEntrySize = 12;
constexpr size_t kThreadSize = 48;
// Of each record, the base (8 bytes) at 0, the size at 8 and the name's offset at 20 are read.
constexpr size_t kModuleSize = 108;
constexpr size_t kExceptionParameters = 15;
// Guards against counts that only a damaged file would hold.
constexpr uint32_t kMaxEntries = 1u << 16;

// Little-endian reads that fail instead of reading past the bytes.
class Bytes {
 public:
  explicit Bytes(const std::string& bytes) : m_Bytes(bytes) {}

  // Compares size with the room left after offset instead of adding them, so no sum can wrap. With
  // 100 bytes, offset 96 and size 8 give 8 <= 4, which is false.
  bool Has(uint64_t offset, uint64_t size) const {
    return offset <= m_Bytes.size() && size <= m_Bytes.size() - offset;
  }
  bool U32(uint64_t offset, uint32_t* value) const { return Read(offset, 4, value); }
  bool U64(uint64_t offset, uint64_t* value) const { return Read(offset, 8, value); }
  const char* At(uint64_t offset) const { return m_Bytes.data() + offset; }

 private:
  template <typename T>
  bool Read(uint64_t offset, size_t size, T* value) const {
    if (!Has(offset, size)) return false;
    T result = 0;
    // Walks from the last byte to the first, so bytes 01 02 03 04 become 0x04030201.
    for (size_t i = size; i-- > 0;)
      result = static_cast<T>((result << 8) | static_cast<unsigned char>(m_Bytes[offset + i]));
    *value = result;
    return true;
  }
  const std::string& m_Bytes;
};

bool Fail(std::string* pError, const std::string& reason) {
  if (pError) *pError = reason;
  return false;
}

// A MINIDUMP_STRING: a byte length, then UTF-16LE; the names read here are
// paths, converted to UTF-8.
bool ReadName(const Bytes& bytes, uint32_t rva, std::string* name) {
  uint32_t length = 0;
  // The length counts bytes, so an odd one cannot be whole UTF-16 units and is rejected. rva + 4
  // is taken in 64 bits so an offset near 4 GiB cannot wrap.
  if (!bytes.U32(rva, &length) || length % 2 != 0 || !bytes.Has(rva + 4ull, length)) return false;
  const char* p = bytes.At(rva + 4ull);
  name->clear();
  for (uint32_t i = 0; i + 1 < length; i += 2) {
    uint32_t c = static_cast<unsigned char>(p[i]) | (static_cast<unsigned char>(p[i + 1]) << 8);
    // Each unit becomes one to three UTF-8 bytes; for example, 0xE9 gives C3 A9.
    if (c < 0x80) {
      *name += static_cast<char>(c);
    } else if (c < 0x800) {
      *name += static_cast<char>(0xC0 | (c >> 6));
      *name += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Surrogate halves are kept apart; paths of these tests have none.
      *name += static_cast<char>(0xE0 | (c >> 12));
      *name += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *name += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return true;
}

bool ReadThreads(const Bytes& bytes, uint32_t rva, uint32_t size, MinidumpSummary* summary) {
  uint32_t count = 0;
  // The count is capped before it is multiplied, and the list must fit both the stream's declared
  // size and the bytes held.
  if (!bytes.U32(rva, &count) || count > kMaxEntries) return false;
  if (4ull + count * kThreadSize > size || !bytes.Has(rva, 4ull + count * kThreadSize))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id = 0;
    bytes.U32(rva + 4ull + i * kThreadSize, &id);
    summary->threadIds.push_back(id);
  }
  return true;
}

bool ReadModules(const Bytes& bytes, uint32_t rva, uint32_t size, MinidumpSummary* summary) {
  uint32_t count = 0;
  if (!bytes.U32(rva, &count) || count > kMaxEntries) return false;
  if (4ull + count * kModuleSize > size || !bytes.Has(rva, 4ull + count * kModuleSize))
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = rva + 4ull + i * kModuleSize;
    MinidumpModule module;
    uint32_t nameRva = 0;
    bytes.U64(at, &module.base);
    bytes.U32(at + 8, &module.size);
    bytes.U32(at + 20, &nameRva);
    // The name's offset may point anywhere in the file, and a bad name fails the whole stream.
    if (!ReadName(bytes, nameRva, &module.name)) return false;
    summary->modules.push_back(module);
  }
  return true;
}

// MINIDUMP_EXCEPTION_STREAM: thread id, alignment, then the record (code,
// flags, record pointer, address, parameter count, alignment, parameters).
bool ReadException(const Bytes& bytes, uint32_t rva, uint32_t size, MinidumpSummary* summary) {
  const uint64_t record = rva + 8ull;
  uint32_t count = 0;
  // The first 40 bytes cover the thread id, the alignment and every record field up to the
  // parameter count. Parameters start 32 bytes into the record.
  if (size < 8 + 32 || !bytes.Has(rva, 8 + 32) || !bytes.U32(rva, &summary->exceptionThreadId) ||
      !bytes.U32(record, &summary->exceptionCode) ||
      !bytes.U64(record + 16, &summary->exceptionAddress) || !bytes.U32(record + 24, &count))
    return false;
  if (count > kExceptionParameters) return false;
  for (uint32_t i = 0; i < count; ++i) {
    uint64_t parameter = 0;
    if (!bytes.U64(record + 32 + 8ull * i, &parameter)) return false;
    summary->exceptionParameters.push_back(parameter);
  }
  summary->hasException = true;
  return true;
}

}  // namespace

bool MinidumpReader::HasSignature(const std::string& bytes) {
  uint32_t signature = 0;
  return Bytes(bytes).U32(0, &signature) && signature == kSignature;
}

bool MinidumpReader::Read(const std::string& data, MinidumpSummary* pSummary,
                          std::string* pError) {
  const Bytes bytes(data);
  MinidumpSummary summary;
  uint32_t directory = 0;
  // Checked first, so the reads at offsets 8 and 12 below cannot fail.
  if (!bytes.Has(0, kHeaderSize)) return Fail(pError, "shorter than a minidump header");
  if (!HasSignature(data)) return Fail(pError, "no MDMP signature");
  bytes.U32(8, &summary.streamCount);
  bytes.U32(12, &directory);
  if (summary.streamCount > kMaxEntries ||
      !bytes.Has(directory, static_cast<uint64_t>(summary.streamCount) * kDirectoryEntrySize))
    return Fail(pError, "stream directory outside the file");
  for (uint32_t i = 0; i < summary.streamCount; ++i) {
    const uint64_t entry = directory + static_cast<uint64_t>(i) * kDirectoryEntrySize;
    uint32_t type = 0, size = 0, rva = 0;
    bytes.U32(entry, &type);
    bytes.U32(entry + 4, &size);
    bytes.U32(entry + 8, &rva);
    summary.streamTypes.push_back(type);
    if (!bytes.Has(rva, size)) return Fail(pError, "stream " + std::to_string(type) + " outside the file");
    bool ok = true;
    // A repeated stream type is read again: threads and modules append, and the exception fields
    // are overwritten.
    if (type == kThreadListStream) ok = ReadThreads(bytes, rva, size, &summary);
    if (type == kModuleListStream) ok = ReadModules(bytes, rva, size, &summary);
    if (type == kExceptionStream) ok = ReadException(bytes, rva, size, &summary);
    if (!ok) return Fail(pError, "stream " + std::to_string(type) + " damaged");
  }
  *pSummary = summary;
  return true;
}
