/*
 * Process starting with no backend. ScopedFd and Process still move their descriptor and pid from
 * one owner to another, leaving the source at -1. Creating a pipe or launching a process fails
 * after a one-time report. Every wait, kill or reap on a Process fails.
 */
#include "platform/launch.h"

#include "platform/null/unavailable.h"

namespace platform {

// Takes the other's descriptor and leaves it at -1; Reset here only stores the number and closes
// nothing.
ScopedFd& ScopedFd::operator=(ScopedFd&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

int ScopedFd::Release() {
  const int fd = m_fd;
  m_fd = -1;
  return fd;
}

void ScopedFd::Reset(int fd) { m_fd = fd; }

bool CreatePipe(ScopedFd& readEnd, ScopedFd& writeEnd) {
  readEnd.Reset();
  writeEnd.Reset();
  ReportUnavailable("starting processes");
  return false;
}

Process::Process(Process&& other) noexcept : m_nPid(other.m_nPid), m_bKilled(other.m_bKilled) {
  other.m_nPid = -1;
  other.m_bKilled = false;
}

Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    m_nPid = other.m_nPid;
    m_bKilled = other.m_bKilled;
    other.m_nPid = -1;
    other.m_bKilled = false;
  }
  return *this;
}

// Waiting reports kFailed, and WaitForExit -1, as no child can exist here.
uint32_t Process::Wait(uint32_t /*timeoutMs*/) const { return WaitResult::kFailed; }
bool Process::Terminate() { return false; }
int Process::WaitForExit() { return -1; }
bool Process::TryReap(int& /*status*/) { return false; }
void Process::Close() { m_nPid = -1; }

// Hands the pid to the caller and leaves this Process at -1.
int Process::Release() {
  const int pid = m_nPid;
  m_nPid = -1;
  return pid;
}

Process LaunchProcess(const LaunchOptions& /*options*/) {
  ReportUnavailable("starting processes");
  return Process();
}

}  // namespace platform
