// The services without a backend on this system yet: each call fails the way
// its contract describes a failure, and the first call of each service says
// so on standard error, so a run shows what it could not do. Internal to the
// null backend.
#pragma once

namespace platform {

// Writes "platform: <service> is not available on this system" once per
// service name (a string literal).
void ReportUnavailable(const char* service);

}  // namespace platform
