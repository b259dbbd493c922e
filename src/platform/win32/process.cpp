#include "platform/process.h"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/charset.h"
#include "platform/common/pipe_drain.h"
#include "platform/file_system.h"
#include "platform/thread.h"
#include "platform/win32/native_handle.h"

namespace platform {
namespace {

constexpr DWORD kReadChunk = 65536;
// Taking the output reads what the pipe holds at that moment; a grandchild
// that keeps writing must not keep that read going for ever.
constexpr size_t kMaxFinalDrain = 1 << 20;
// An anonymous pipe has no waitable read: the worker looks for data this
// often, and a stop request is seen as soon.
constexpr DWORD kPollMs = 5;

bool Fail(DWORD error) {
  SetLastError(static_cast<int>(error));
  return false;
}

// cmd.exe of the system folder, never one found on the way there.
std::string CommandInterpreter() {
  wchar_t folder[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
  std::wstring path = n > 0 && n < MAX_PATH ? std::wstring(folder, n) + L"\\cmd.exe" : L"cmd.exe";
  return Utf16ToUtf8(std::u16string(path.begin(), path.end()));
}

}  // namespace

// cmd reads the batch file itself, in its code page (936 on the systems the
// tool is made for): the GBK text needs no translation.
bool CreateBatchProcess(const char* batchFileGbk, const PipeEnd& outEnd, Process& process) {
  if (!batchFileGbk || !FileExists(batchFileGbk)) return Fail(ERROR_FILE_NOT_FOUND);
  if (!outEnd.IsValid()) return Fail(ERROR_INVALID_HANDLE);
  std::string batch = GbkToUtf8(batchFileGbk);
  for (char& c : batch)
    if (c == '/') c = '\\';
  LaunchOptions options;
  // "cmd.exe /c KORUNchk0.bat": cmd's own reading of its command line, the
  // name quoted when it holds a blank.
  options.vecArgv = {CommandInterpreter(), "/c", batch};
  options.stdIn = ChildStream::NullDevice();
  options.stdOut = ChildStream::To(outEnd);
  options.stdErr = ChildStream::To(outEnd);
  options.bNewProcessGroup = true;
  // A job of its own: TerminateProcess of the job ends every descendant, and
  // the tool's end, however it comes, ends them too.
  options.bEndWithTool = true;
  Process child = LaunchProcess(options);
  if (!child.IsValid()) return false;
  process = std::move(child);
  return true;
}

std::string PipeOutputToGbk(const std::string& hostBytes, size_t maxBytes) {
  return hostBytes.substr(0, std::min(hostBytes.size(), maxBytes));
}

// ---- PipeCollector ------------------------------------------------------------

namespace {

// Drains the pipe by looking at it every few milliseconds, ended by an event.
struct PeekPipeDrain final : PipeDrain {
  explicit PeekPipeDrain(KeptOutput& keptOutput) : kept(keptOutput) {}

  KeptOutput& kept;
  HANDLE hRead = nullptr;
  HANDLE hStop = nullptr;  // set: the worker leaves
  Thread worker;

  bool Start(const PipeEnd& readEnd) override {
    if (!readEnd.IsValid()) return Fail(ERROR_INVALID_HANDLE);
    hStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!hStop) return Fail(::GetLastError());
    hRead = NativeHandleAccess::Handle(readEnd);
    if (!worker.Start([this] { Drain(); })) {
      ::CloseHandle(hStop);
      hStop = nullptr;
      hRead = nullptr;
      return Fail(static_cast<DWORD>(worker.GetLastError()));
    }
    return true;
  }

  bool Collect() override {
    if (!hRead) return Fail(ERROR_INVALID_HANDLE);
    Finish(true);
    return true;
  }

  void Stop() override { Finish(false); }

  bool IsRunning() const override { return hRead != nullptr; }

  // Reads what the pipe holds now without blocking; false once the pipe is
  // broken (every write end closed) or unreadable.
  bool ReadAvailable(std::vector<char>& buffer, size_t* pTotal) {
    for (;;) {
      DWORD dwAvailable = 0;
      if (!::PeekNamedPipe(hRead, nullptr, 0, nullptr, &dwAvailable, nullptr)) return false;
      if (dwAvailable == 0) return true;
      DWORD dwRead = 0;
      if (!::ReadFile(hRead, buffer.data(), std::min<DWORD>(dwAvailable, kReadChunk), &dwRead, nullptr))
        return false;
      kept.Keep(buffer.data(), dwRead);
      if (pTotal) {
        *pTotal += dwRead;
        if (*pTotal >= kMaxFinalDrain) return true;
      }
    }
  }

  void Drain() {
    std::vector<char> buffer(kReadChunk);
    while (ReadAvailable(buffer, nullptr))
      if (::WaitForSingleObject(hStop, kPollMs) == WAIT_OBJECT_0) return;
  }

  // Ends the worker and reads what the pipe still holds.
  void Finish(bool keepFinal) {
    if (worker.IsStarted()) {
      ::SetEvent(hStop);
      worker.Join();
    }
    if (hStop) ::CloseHandle(hStop);
    hStop = nullptr;
    if (keepFinal && hRead) {
      std::vector<char> buffer(kReadChunk);
      size_t total = 0;
      ReadAvailable(buffer, &total);
    }
    hRead = nullptr;
  }
};

}  // namespace

std::unique_ptr<PipeDrain> NewPipeDrain(KeptOutput& kept) {
  return std::make_unique<PeekPipeDrain>(kept);
}

}  // namespace platform
