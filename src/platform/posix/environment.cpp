/*
 * Sets an environment variable of the process, overwriting any value, or removes it when value is
 * null.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

bool SetEnvironmentValue(const char* name, const char* value) {
  if (!name) return false;
  return (value ? ::setenv(name, value, 1) : ::unsetenv(name)) == 0;
}

}  // namespace platform
