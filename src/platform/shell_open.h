// Opening a web address in the browser: ShellExecuteW with the verb "open"
// on Windows, xdg-open on Linux.
//
// Reproduces: the result convention of ShellExecute, a value above 32 for
// success and 32 or less for a failure (2 file not found, 5 access denied,
// 31 no program for the address, 0 out of resources).
// Does not reproduce: other verbs, the show-window modes.
// The address reaches the started program as one argument, never through a
// shell, so no text of the address can become a command: on Linux xdg-open
// (searched on PATH) and the program are started with exec, in a session of
// their own and reaped in the background; on Windows the argument is quoted
// as the program's runtime reads it back. The browser outlives the tool.
#pragma once

#include <string>

namespace platform {

constexpr int kShellOk = 42;
constexpr int kShellOutOfResources = 0;
constexpr int kShellFileNotFound = 2;
constexpr int kShellAccessDenied = 5;
constexpr int kShellNoAssociation = 31;

// Opens urlGbk with the desktop's handler for it (xdg-open). A handler that
// reports a failure within two seconds counts as a failure; one still busy
// then counts as a success.
int ShellOpen(const std::string& urlGbk);

// Starts programGbk (a path) with the single argument argumentGbk.
int StartProgram(const std::string& programGbk, const std::string& argumentGbk);

// The browser this platform starts when the desktop cannot open an address.
const char* GetFixedBrowserPath();

}  // namespace platform
