#include "platform/named_event.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "platform/charset.h"
#include "platform/file_system.h"

namespace platform {
namespace {

// The events this process signalled, kept open until RemoveNamedEvent or the
// end of the process: a Windows event goes away with its last handle, so a
// watcher that opens it after the signal still finds it set while we run.
std::mutex g_KeptLock;
std::map<std::string, HANDLE> g_Kept;

// An auto-reset event: each setting wakes one wait, as on the other backend.
HANDLE OpenOrCreate(const char* name) {
  const std::u16string wide = GbkToUtf16(NamedEventHostName(name));
  HANDLE event = ::CreateEventW(nullptr, FALSE, FALSE, reinterpret_cast<LPCWSTR>(wide.c_str()));
  if (!event) SetLastError(static_cast<int>(::GetLastError()));
  return event;
}

}  // namespace

std::string NamedEventHostName(const char* name) { return name ? name : ""; }

bool SignalNamedEvent(const char* name) {
  std::lock_guard<std::mutex> guard(g_KeptLock);
  auto kept = g_Kept.find(NamedEventHostName(name));
  HANDLE event = kept != g_Kept.end() ? kept->second : OpenOrCreate(name);
  if (!event) return false;
  if (kept == g_Kept.end()) g_Kept[NamedEventHostName(name)] = event;
  if (::SetEvent(event)) return true;
  SetLastError(static_cast<int>(::GetLastError()));
  return false;
}

bool WaitNamedEvent(const char* name, uint32_t timeoutMs) {
  HANDLE event = OpenOrCreate(name);
  if (!event) return false;
  const DWORD result = ::WaitForSingleObject(event, timeoutMs);
  ::CloseHandle(event);
  return result == WAIT_OBJECT_0;
}

bool RemoveNamedEvent(const char* name) {
  std::lock_guard<std::mutex> guard(g_KeptLock);
  auto kept = g_Kept.find(NamedEventHostName(name));
  if (kept == g_Kept.end()) return false;
  ::CloseHandle(kept->second);
  g_Kept.erase(kept);
  return true;
}

}  // namespace platform
