// Loading the URL transfer library ahead of the first download or upload
// (libcurl on Linux; on Windows WinINet is a system library the program
// links, and there is nothing to load).
#pragma once

#include <thread>

namespace platform {

// Starts loading and initialising the library on a worker thread and
// returns at once; the first transfer waits for it to finish if need be.
// Its end waits for the load to finish: a process must not end while the
// worker is still inside the loader or the library's initialisation, whose
// exit handlers would then run beside it (a tool refusing to start ends
// within milliseconds).
class TransferLibraryPreload {
 public:
  TransferLibraryPreload();
  ~TransferLibraryPreload();
  TransferLibraryPreload(const TransferLibraryPreload&) = delete;
  TransferLibraryPreload& operator=(const TransferLibraryPreload&) = delete;

 private:
  std::thread m_Worker;
};

}  // namespace platform
