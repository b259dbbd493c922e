#include "platform/environment.h"

#include <cstdlib>

namespace platform {

// Through the C runtime, whose copy of the environment getenv reads; an empty
// value removes the variable there.
bool SetEnvironmentValue(const char* name, const char* value) {
  if (!name) return false;
  return ::_putenv_s(name, value ? value : "") == 0;
}

}  // namespace platform
