// Requests from outside to end the program, standing in for the close and
// end-session requests Windows sends a program's window and its console.
//
// On Windows they are the console's control events (SetConsoleCtrlHandler):
// Ctrl+C, Ctrl+Break, the console closing, the user logging off and the
// system shutting down; the window's own end-session request is the
// window's.
//
// Here they are the termination signals: SIGTERM (kill, a service manager),
// SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal or session went
// away). Their default action would end the program on the spot, leaving its
// work files and the processes it started behind; once caught they are only
// noted, and the program takes them from its message loop and leaves by its
// quit path, so its shutdown ends every descendant. A signal that arrives
// while the program is already shutting down is noted and changes nothing;
// SIGKILL still ends a shutdown that hangs.
#pragma once

namespace platform {

// What asked the program to end; kNone (0) when nothing did.
namespace QuitRequest {
enum Kind : int {
  kNone = 0,
  kInterrupt,   // SIGINT; Ctrl+C or Ctrl+Break
  kTerminate,   // SIGTERM
  kHangUp,      // SIGHUP; the console closed
  kEndSession,  // the user logs off or the system shuts down
};
}  // namespace QuitRequest

// Catches the termination signals from now on, for the life of the process
// (the window layer calls it when the main window comes: before that the
// program has started nothing that could be left behind, and a signal ends a
// slow start-up at once). Calling it again changes nothing. False (errno set)
// when the system refuses.
bool CatchQuitSignals();

// The last request noted since the previous call, kNone when none was.
QuitRequest::Kind TakeQuitSignal();

}  // namespace platform
