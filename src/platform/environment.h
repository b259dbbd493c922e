// The process's environment variables, standing in for
// SetEnvironmentVariable: the C library's getenv sees every change at once,
// on both systems.
#pragma once

namespace platform {

// Sets name to value, or removes it when value is null. False when the
// system refuses (an empty name, or one holding '=').
bool SetEnvironmentValue(const char* name, const char* value);

}  // namespace platform
