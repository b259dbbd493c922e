/*
 * Named events built on POSIX named semaphores: a signal posts one count, and a wait takes one
 * count, blocking until the timeout. Both sides create the semaphore at zero when it is missing,
 * so either may come first. RemoveNamedEvent unlinks the name.
 */
#include "platform/named_event.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/stat.h>
#include <time.h>

#include <cerrno>

namespace platform {

std::string NamedEventHostName(const char* name) {
  std::string host = "/";
  // A semaphore name may hold only its leading slash, so 'a/b' becomes '/a_b'.
  for (const char* p = name ? name : ""; *p; ++p) host += (*p == '/' || *p == '\\') ? '_' : *p;
  return host;
}

bool SignalNamedEvent(const char* name) {
  const std::string host = NamedEventHostName(name);
  sem_t* event = ::sem_open(host.c_str(), O_CREAT, S_IRUSR | S_IWUSR, 0);
  if (event == SEM_FAILED) return false;
  const bool ok = ::sem_post(event) == 0;
  const int saved = errno;
  ::sem_close(event);
  errno = saved;
  return ok;
}

bool WaitNamedEvent(const char* name, uint32_t timeoutMs) {
  const std::string host = NamedEventHostName(name);
  sem_t* event = ::sem_open(host.c_str(), O_CREAT, S_IRUSR | S_IWUSR, 0);
  if (event == SEM_FAILED) return false;
  struct timespec until;
  ::clock_gettime(CLOCK_REALTIME, &until);
  // sem_timedwait needs an absolute wall-clock deadline; e.g. 1500 ms adds 1 s and 500000000 ns,
  // with a carry past a whole second.
  until.tv_sec += timeoutMs / 1000;
  until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  int rc;
  while ((rc = ::sem_timedwait(event, &until)) != 0 && errno == EINTR) {
  }
  const int saved = errno;
  ::sem_close(event);
  errno = saved;
  return rc == 0;
}

bool RemoveNamedEvent(const char* name) {
  return ::sem_unlink(NamedEventHostName(name).c_str()) == 0;
}

}  // namespace platform
