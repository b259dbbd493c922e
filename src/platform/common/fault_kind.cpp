#include "platform/crash_handler.h"

namespace platform {

// The fault kinds are our own, so their names are the same on every system.
const char* FaultKindName(FaultKind kind) {
  switch (kind) {
    case FaultKind::kUnknown: return "unknown fault";
    case FaultKind::kAccessViolation: return "access violation";
    case FaultKind::kMisalignedAccess: return "misaligned access";
    case FaultKind::kIllegalInstruction: return "illegal instruction";
    case FaultKind::kPrivilegedInstruction: return "privileged instruction";
    case FaultKind::kDivideByZero: return "integer divide by zero";
    case FaultKind::kIntegerOverflow: return "integer overflow";
    case FaultKind::kFloatingPoint: return "floating-point exception";
    case FaultKind::kStackOverflow: return "stack overflow";
    case FaultKind::kBreakpoint: return "breakpoint";
    case FaultKind::kAbort: return "abort";
  }
  return "unknown fault";
}

}  // namespace platform
