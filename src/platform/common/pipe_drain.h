// The backend's half of a PipeCollector: a worker that reads a pipe while a
// child writes into it and hands the bytes to a KeptOutput. How the pipe is
// waited on is the system's own (poll with a wake-up pipe on Linux, a look
// at the pipe every few milliseconds on Windows); what is kept, taken and
// dropped is the collector's, the same for both. Internal to the platform
// layer.
#pragma once

#include <memory>

#include "platform/common/kept_output.h"
#include "platform/launch.h"

namespace platform {

class PipeDrain {
 public:
  virtual ~PipeDrain() = default;

  // Starts draining readEnd (the caller keeps owning it until Stop or
  // Collect has returned). False with GetLastError() set when the end is
  // not valid or no worker can be started.
  virtual bool Start(const PipeEnd& readEnd) = 0;
  // Ends the worker after reading what the pipe holds at this moment. False
  // with GetLastError() set (EBADF, ERROR_INVALID_HANDLE) when nothing was
  // being drained.
  virtual bool Collect() = 0;
  // Ends the worker without reading any more.
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

// Defined by the backend: a drain that keeps what it reads in kept, which
// must outlive it.
std::unique_ptr<PipeDrain> NewPipeDrain(KeptOutput& kept);

}  // namespace platform
