// A disk that fills up, for one process and a while: no file may grow past a
// number of bytes (RLIMIT_FSIZE), and a write beyond it fails with EFBIG as
// a write to a full disk fails with ENOSPC, having written what still fit.
// SIGXFSZ, which would end the process, is ignored meanwhile. The old limit
// and signal action come back when the object goes. Files that are already
// longer can still be read and renamed; keep the log of the test below the
// limit.
#pragma once

#include <sys/resource.h>
#include <signal.h>

#include <cstddef>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(size_t uBytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit m_OldLimit;
  struct sigaction m_OldAction;
};
