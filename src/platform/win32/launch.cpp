#include "platform/launch.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/win32/job_list.h"
#include "platform/win32/native_handle.h"

namespace platform {
namespace {

std::wstring Wide(const std::string& utf8) {
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

// One argument as the C runtime of the child splits its command line again:
// quoted when it holds a blank or a quote, backslashes doubled before a quote.
void AppendArgument(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The environment block: "NAME=value" entries, each ended by a zero, and a
// zero after the last.
std::wstring EnvironmentBlock(const std::vector<std::string>& entries) {
  std::wstring block;
  for (const std::string& entry : entries) {
    block += Wide(entry);
    block += L'\0';
  }
  if (entries.empty()) block += L'\0';
  block += L'\0';
  return block;
}

// Every handle of ours is created uninheritable; the ones a child gets are
// made inheritable copies only while it is being created, one launch at a
// time, so no other child ever holds them (the write end of another slot's
// pipe would keep that pipe open).
std::mutex& LaunchMutex() {
  static std::mutex mutex;
  return mutex;
}

// The inheritable copies for one launch, closed when it goes.
class InheritedHandles {
 public:
  ~InheritedHandles() {
    for (HANDLE handle : m_vecHandles) ::CloseHandle(handle);
  }
  // An inheritable copy of a standard handle of the child; null for none.
  HANDLE For(const ChildStream& stream, bool bInput) {
    switch (stream.eKind) {
      case ChildStream::Kind::kTool:
        return Copy(::GetStdHandle(bInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE));
      case ChildStream::Kind::kNullDevice:
        return NullDevice(bInput);
      case ChildStream::Kind::kPipe:
        return stream.pEnd ? Copy(NativeHandleAccess::Handle(*stream.pEnd)) : nullptr;
    }
    return nullptr;
  }
  HANDLE Copy(HANDLE source) {
    if (!source || source == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), source, ::GetCurrentProcess(), &copy, 0, TRUE,
                           DUPLICATE_SAME_ACCESS))
      return nullptr;
    m_vecHandles.push_back(copy);
    return copy;
  }

 private:
  HANDLE NullDevice(bool bInput) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE handle = ::CreateFileW(L"NUL", bInput ? GENERIC_READ : GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    m_vecHandles.push_back(handle);
    return handle;
  }

  std::vector<HANDLE> m_vecHandles;
};

bool Fail(DWORD error) {
  SetLastError(static_cast<int>(error));
  return false;
}

// Puts the suspended child into a job of its own before it runs a single
// instruction, so nothing it starts can escape the job, then lets it run.
bool StartInJob(PROCESS_INFORMATION& pi, Process::Impl& impl) {
  HANDLE hJob = CreateKillOnCloseJob();
  if (!hJob || !::AssignProcessToJobObject(hJob, pi.hProcess)) {
    const DWORD error = ::GetLastError();
    ::TerminateProcess(pi.hProcess, 1);
    if (hJob) ReleaseJob(hJob);
    return Fail(error);
  }
  impl.hJob = hJob;
  return true;
}

}  // namespace

// ---- PipeEnd -------------------------------------------------------------------

void PipeEnd::Reset() {
  if (m_nNative != kNone) ::CloseHandle(reinterpret_cast<HANDLE>(m_nNative));
  m_nNative = kNone;
}

bool CreatePipe(PipeEnd& readEnd, PipeEnd& writeEnd) {
  readEnd.Reset();
  writeEnd.Reset();
  HANDLE hRead = nullptr;
  HANDLE hWrite = nullptr;
  if (!::CreatePipe(&hRead, &hWrite, nullptr, 0)) return Fail(::GetLastError());
  NativeHandleAccess::Adopt(readEnd, hRead);
  NativeHandleAccess::Adopt(writeEnd, hWrite);
  return true;
}

// ---- Process -------------------------------------------------------------------

Process::Process() : m_pImpl(new Impl) {}

Process::~Process() { Close(); }

Process::Process(Process&& other) noexcept : m_pImpl(std::move(other.m_pImpl)) {}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Close();
    m_pImpl = std::move(other.m_pImpl);
  }
  return *this;
}

bool Process::IsValid() const { return m_pImpl && m_pImpl->hProcess; }

uint32_t Process::Id() const { return IsValid() ? m_pImpl->dwId : 0; }

uint32_t Process::Wait(uint32_t timeoutMs) const {
  if (!IsValid()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WaitResult::kFailed;
  }
  const DWORD dwWait = ::WaitForSingleObject(m_pImpl->hProcess, timeoutMs);
  if (dwWait == WAIT_OBJECT_0) return WaitResult::kObject0;
  if (dwWait == WAIT_TIMEOUT) return WaitResult::kTimeout;
  SetLastError(static_cast<int>(::GetLastError()));
  return WaitResult::kFailed;
}

bool Process::Terminate() {
  if (!IsValid()) return Fail(ERROR_INVALID_HANDLE);
  // The job holds the child and everything it started, also after the child
  // itself has ended.
  if (m_pImpl->hJob) {
    if (ActiveProcesses(m_pImpl->hJob) == 0) return true;
    if (::TerminateJobObject(m_pImpl->hJob, 1)) return true;
    return Fail(::GetLastError());
  }
  if (::TerminateProcess(m_pImpl->hProcess, 1)) return true;
  const DWORD error = ::GetLastError();
  // An ended child cannot be terminated again; there is nothing left to end.
  if (::WaitForSingleObject(m_pImpl->hProcess, 0) == WAIT_OBJECT_0) return true;
  return Fail(error);
}

int Process::WaitForExit() {
  if (!IsValid()) return -1;
  ::WaitForSingleObject(m_pImpl->hProcess, INFINITE);
  DWORD dwCode = 0;
  const int nStatus = ::GetExitCodeProcess(m_pImpl->hProcess, &dwCode) ? static_cast<int>(dwCode) : -1;
  Close();
  return nStatus;
}

bool Process::TryReap(int& status) {
  if (!IsValid() || ::WaitForSingleObject(m_pImpl->hProcess, 0) != WAIT_OBJECT_0) return false;
  status = WaitForExit();
  return true;
}

void Process::Close() {
  if (!IsValid()) return;
  ::CloseHandle(m_pImpl->hProcess);
  ReleaseJob(m_pImpl->hJob);
  *m_pImpl = Impl();
}

// ---- LaunchProcess ---------------------------------------------------------------

Process LaunchProcess(const LaunchOptions& options) {
  Process child;
  if (options.vecArgv.empty()) {
    Fail(ERROR_INVALID_PARAMETER);
    return child;
  }
  std::wstring commandLine;
  for (const std::string& arg : options.vecArgv) AppendArgument(commandLine, Wide(arg));
  const std::wstring program = Wide(options.vecArgv[0]);
  std::wstring environment;
  if (options.pEnvironment) environment = EnvironmentBlock(*options.pEnvironment);

  DWORD dwFlags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
  if (options.pEnvironment) dwFlags |= CREATE_UNICODE_ENVIRONMENT;
  if (options.bNewProcessGroup || options.bNewSession) dwFlags |= CREATE_NEW_PROCESS_GROUP;

  PROCESS_INFORMATION pi = {};
  {
    std::lock_guard<std::mutex> lock(LaunchMutex());
    InheritedHandles inherited;
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = inherited.For(options.stdIn, true);
    si.hStdOutput = inherited.For(options.stdOut, false);
    si.hStdError = options.stdErr.eKind == ChildStream::Kind::kTool
                       ? inherited.Copy(::GetStdHandle(STD_ERROR_HANDLE))
                       : inherited.For(options.stdErr, false);
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    if (!::CreateProcessW(options.bSearchPath ? nullptr : program.c_str(), line.data(), nullptr,
                          nullptr, TRUE, dwFlags,
                          options.pEnvironment ? const_cast<wchar_t*>(environment.c_str()) : nullptr,
                          nullptr, &si, &pi)) {
      Fail(::GetLastError());
      return child;
    }
  }
  Process::Impl& impl = NativeHandleAccess::Of(child);
  impl.hProcess = pi.hProcess;
  impl.dwId = pi.dwProcessId;
  if (options.bEndWithTool && !StartInJob(pi, impl)) {
    ::CloseHandle(pi.hThread);
    const int error = GetLastError();
    child.Close();
    SetLastError(error);
    return child;
  }
  ::ResumeThread(pi.hThread);
  ::CloseHandle(pi.hThread);
  return child;
}

}  // namespace platform
