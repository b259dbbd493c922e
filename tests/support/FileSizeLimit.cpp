/*
 * Lowers only the soft file size limit and keeps the hard one. SIGXFSZ is ignored first, so no
 * write between the two steps can end the process; the destructor restores both settings in
 * reverse order.
 */
#include "support/FileSizeLimit.h"

#include <cstdlib>

FileSizeLimit::FileSizeLimit(size_t uBytes) {
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGXFSZ, &ignore, &m_OldAction) != 0) std::abort();
  if (::getrlimit(RLIMIT_FSIZE, &m_OldLimit) != 0) std::abort();
  struct rlimit limit = m_OldLimit;
  limit.rlim_cur = static_cast<rlim_t>(uBytes);
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::abort();
}

FileSizeLimit::~FileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &m_OldLimit);
  ::sigaction(SIGXFSZ, &m_OldAction, nullptr);
}
