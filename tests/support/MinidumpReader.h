// Reads a Windows minidump (.dmp) from its bytes: the header, the stream
// directory, the exception stream, the thread list and the module list. Every
// offset and count is checked against the bytes held, so a cut or damaged
// file is an error, never a read outside them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MinidumpModule {
  uint64_t base = 0;
  uint32_t size = 0;
  std::string name;  // the module's path, UTF-8
};

struct MinidumpSummary {
  uint32_t streamCount = 0;
  std::vector<uint32_t> streamTypes;  // in directory order
  bool hasException = false;
  uint32_t exceptionThreadId = 0;
  uint32_t exceptionCode = 0;
  uint64_t exceptionAddress = 0;
  std::vector<uint64_t> exceptionParameters;
  std::vector<uint32_t> threadIds;
  std::vector<MinidumpModule> modules;
};

class MinidumpReader {
 public:
  // MINIDUMP_STREAM_TYPE values read here.
  enum StreamType : uint32_t {
    kThreadListStream = 3,
    kModuleListStream = 4,
    kExceptionStream = 6,
  };

  // False with the reason in *pError when the bytes are no minidump or a
  // stream reaches past them.
  static bool Read(const std::string& bytes, MinidumpSummary* pSummary, std::string* pError);

  // Whether the bytes start with the minidump signature "MDMP".
  static bool HasSignature(const std::string& bytes);
};
