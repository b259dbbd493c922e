// The last error of a socket or listener, kept the same way by both backends'
// socket states (a system error code: errno here, a WSA code on Windows).
// Internal to the platform layer.
#pragma once

namespace platform {

struct SocketError {
  // Notes the error for GetLastError; false, for a call that failed.
  bool Fail(int nError) {
    m_nLastError = nError;
    return false;
  }
  // Notes the error for GetLastError; -1, for a count of bytes that failed.
  int FailCount(int nError) {
    m_nLastError = nError;
    return -1;
  }

  int m_nLastError = 0;
};

}  // namespace platform
