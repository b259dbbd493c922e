// The crash probe on this build, run through the system's command
// interpreter: each fault leaves the dump, its copy and the record in the
// log, and the dump reads back as what it says it is (a minidump, read by our
// own reader, where the system writes one; the text dump elsewhere). Also the
// minidump reader itself on small dumps made here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "support/MinidumpReader.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> FilesIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  if (!fs::is_directory(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      files.push_back(entry.path());
  return files;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class CrashDumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Windows build makes koru_crash_probe.exe, started by its name; the
    // shell needs the folder in front of it.
    const fs::path exe = fs::path(KORU_BINARY_DIR) / "koru_crash_probe.exe";
    const fs::path plain = fs::path(KORU_BINARY_DIR) / "koru_crash_probe";
    const bool windowsName = fs::exists(exe);
    ASSERT_TRUE(windowsName || fs::exists(plain)) << "build the koru_crash_probe target first";
    program_ = windowsName ? "koru_crash_probe.exe" : "./koru_crash_probe";
    // A copy of its own, so update.xml sits in the executable's folder.
    fs::copy_file(windowsName ? exe : plain, fs::path(folder_.Path()) / fs::path(program_).filename());
    folder_.Write("update.xml",
                  "<?xml version=\"1.0\"?>\n<update><client><version>1.0.0.1</version></client>"
                  "</update>\n");
    folder_.Enter();
    platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "ignore");
    platform::SetEnvironmentValue("SDL_VIDEODRIVER", "dummy");
  }

  // Runs the probe in a fresh save folder; its standard output and error.
  std::string Run(const std::string& args, int* status) {
    fs::remove_all("save");
    fs::remove_all("log");
    fs::create_directory("save");
    const std::string command = program_ + " " + args + " > probe_out.txt 2>&1";
    *status = std::system(command.c_str());
    return ReadTestFile("probe_out.txt");
  }

  std::string OnlyDumpName() {
    const std::vector<fs::path> dumps = FilesIn("save", ".dmp");
    EXPECT_EQ(1u, dumps.size());
    return dumps.empty() ? std::string() : dumps[0].filename().string();
  }

  std::string LogText() {
    const std::vector<fs::path> logs = FilesIn("log", ".log");
    EXPECT_EQ(1u, logs.size());
    return logs.empty() ? std::string() : ReadTestFile(logs[0].string());
  }

  TempFolder folder_{"crashdump"};
  std::string program_;
};

// A minidump names the fault by its exception code, the faulting thread and
// the probe among its modules; the text dump names the fault kind.
void ExpectDumpOf(const std::string& dump, const char* kind, uint32_t exceptionCode) {
  if (!MinidumpReader::HasSignature(dump)) {
    EXPECT_EQ(0u, dump.rfind("KORU crash dump 1\n", 0));
    EXPECT_NE(std::string::npos, dump.find(std::string("\nfault ") + kind + "\n")) << kind;
    return;
  }
  MinidumpSummary summary;
  std::string error;
  ASSERT_TRUE(MinidumpReader::Read(dump, &summary, &error)) << error;
  ASSERT_TRUE(summary.hasException);
  EXPECT_EQ(exceptionCode, summary.exceptionCode) << std::hex << summary.exceptionCode;
  bool threadListed = false;
  for (uint32_t id : summary.threadIds) threadListed = threadListed || id == summary.exceptionThreadId;
  EXPECT_TRUE(threadListed) << "faulting thread " << summary.exceptionThreadId;
  bool probeListed = false;
  for (const MinidumpModule& module : summary.modules)
    probeListed = probeListed || EndsWith(module.name, "koru_crash_probe.exe");
  EXPECT_TRUE(probeListed);
}

struct FaultCase {
  const char* fault;
  const char* kind;        // as the text dump names it
  uint32_t exceptionCode;  // as the minidump names it
  const char* function;    // the probe's function in the record's call stack
};

// One case a test, so that each probe run (seconds under an emulator) has a
// time limit of its own.
class CrashDumpFaultTest : public CrashDumpTest,
                           public ::testing::WithParamInterface<FaultCase> {};

TEST_P(CrashDumpFaultTest, LeavesTheDumpItsCopyAndTheRecord) {
  const FaultCase& c = GetParam();
  int status = 0;
  const std::string output = Run(std::string("--fault ") + c.fault, &status);
  EXPECT_NE(0, status) << output;
  const std::string name = OnlyDumpName();
  ASSERT_FALSE(name.empty()) << output;
  const std::string dump = ReadTestFile("save/" + name);
  EXPECT_EQ(dump, ReadTestFile("save/crash_log/" + name));
  ExpectDumpOf(dump, c.kind, c.exceptionCode);
  const std::string log = LogText();
  for (const std::string& part :
       {std::string("ErrorCode: "), std::string("CallStack:"), std::string(c.function),
        std::string("[koru_crash_probe"), "Fail uploading DMP File: " + name})
    EXPECT_NE(std::string::npos, log.find(part)) << part << "\n" << log;
  EXPECT_EQ(std::string::npos, output.find("survived")) << output;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashDumpFaultTest,
    ::testing::Values(
        FaultCase{"segv", "access violation", 0xC0000005u, "ProbeFaultSegv"},
        FaultCase{"stack", "stack overflow", 0xC00000FDu, "ProbeRecurse"},
        FaultCase{"ill", "illegal instruction", 0xC000001Du, "ProbeFaultIll"},
        FaultCase{"fpe", "integer divide by zero", 0xC0000094u, "ProbeFaultFpe"},
        FaultCase{"abort", "abort", 0x40000015u, "ProbeFaultAbort"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.fault); });

TEST_F(CrashDumpTest, WorkerFaultIsReportedAndTheMainThreadGoesOn) {
  int status = -1;
  const std::string output = Run("--on worker --hold-log-mutex", &status);
  EXPECT_EQ(0, status) << output;
  EXPECT_NE(std::string::npos, output.find("[probe] step parking")) << output;
  EXPECT_NE(std::string::npos, output.find("[probe] main thread continues")) << output;
  const std::string name = OnlyDumpName();
  if (!name.empty()) ExpectDumpOf(ReadTestFile("save/" + name), "access violation", 0xC0000005u);
  EXPECT_NE(std::string::npos, LogText().find("probe main thread logs on"));
}

// A small minidump: header, directory, then the streams in the given order.
class MinidumpBuilder {
 public:
  void Add(uint32_t type, const std::string& body) { streams_.push_back({type, body}); }

  std::string Bytes() const {
    std::string out;
    const uint32_t directory = 32;
    uint32_t rva = directory + 12 * static_cast<uint32_t>(streams_.size());
    Put32(&out, 0x504d444d);
    Put32(&out, 0xa793);
    Put32(&out, static_cast<uint32_t>(streams_.size()));
    Put32(&out, directory);
    out.append(16, '\0');
    std::string bodies;
    for (const auto& s : streams_) {
      Put32(&out, s.first);
      Put32(&out, static_cast<uint32_t>(s.second.size()));
      Put32(&out, rva);
      rva += static_cast<uint32_t>(s.second.size());
      bodies += s.second;
    }
    return out + bodies;
  }

  static void Put32(std::string* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  static void Put64(std::string* out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }

 private:
  std::vector<std::pair<uint32_t, std::string>> streams_;
};

std::string ExceptionStream(uint32_t threadId, uint32_t code, uint32_t parameterCount) {
  std::string s;
  MinidumpBuilder::Put32(&s, threadId);
  MinidumpBuilder::Put32(&s, 0);
  MinidumpBuilder::Put32(&s, code);
  MinidumpBuilder::Put32(&s, 0);      // flags
  MinidumpBuilder::Put64(&s, 0);      // nested record
  MinidumpBuilder::Put64(&s, 0x401000);
  MinidumpBuilder::Put32(&s, parameterCount);
  MinidumpBuilder::Put32(&s, 0);
  for (int i = 0; i < 15; ++i) MinidumpBuilder::Put64(&s, i == 0 ? 1 : 0);
  return s;
}

std::string ThreadList(uint32_t threadId) {
  std::string s;
  MinidumpBuilder::Put32(&s, 1);
  MinidumpBuilder::Put32(&s, threadId);
  s.append(44, '\0');
  return s;
}

TEST(MinidumpReader, ReadsTheStreamsOfASmallDump) {
  MinidumpBuilder dump;
  dump.Add(MinidumpReader::kThreadListStream, ThreadList(36));
  dump.Add(MinidumpReader::kExceptionStream, ExceptionStream(36, 0xC0000005u, 2));
  MinidumpSummary summary;
  std::string error;
  ASSERT_TRUE(MinidumpReader::Read(dump.Bytes(), &summary, &error)) << error;
  EXPECT_EQ(2u, summary.streamCount);
  ASSERT_TRUE(summary.hasException);
  EXPECT_EQ(36u, summary.exceptionThreadId);
  EXPECT_EQ(0xC0000005u, summary.exceptionCode);
  EXPECT_EQ(0x401000u, summary.exceptionAddress);
  EXPECT_EQ((std::vector<uint64_t>{1, 0}), summary.exceptionParameters);
  EXPECT_EQ(std::vector<uint32_t>{36}, summary.threadIds);
}

TEST(MinidumpReader, DamagedDumpsAreErrorsNotReadsPastTheBytes) {
  MinidumpBuilder good;
  good.Add(MinidumpReader::kExceptionStream, ExceptionStream(36, 0xC0000005u, 2));
  const std::string bytes = good.Bytes();
  MinidumpBuilder tooManyParameters;
  tooManyParameters.Add(MinidumpReader::kExceptionStream, ExceptionStream(36, 1, 16));
  std::string hugeThreadCount = ThreadList(1);
  hugeThreadCount[0] = '\xff';
  hugeThreadCount[1] = '\xff';
  MinidumpBuilder threads;
  threads.Add(MinidumpReader::kThreadListStream, hugeThreadCount);
  std::string farStream = bytes;
  farStream[40] = '\x7f';  // the stream's offset
  const struct {
    const char* what;
    std::string bytes;
  } kCases[] = {
      {"empty", ""},
      {"header cut", bytes.substr(0, 20)},
      {"no signature", "XXXX" + bytes.substr(4)},
      {"stream cut", bytes.substr(0, bytes.size() - 1)},
      {"stream offset past the end", farStream},
      {"too many parameters", tooManyParameters.Bytes()},
      {"thread count past the stream", threads.Bytes()},
  };
  for (const auto& c : kCases) {
    MinidumpSummary summary;
    std::string error;
    EXPECT_FALSE(MinidumpReader::Read(c.bytes, &summary, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
