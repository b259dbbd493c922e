// Message boxes standing in for MessageBox. Texts and captions are GBK.
//
// Reproduces: the button sets, the default button (MB_DEFBUTTONn), the IDxxx
// results. Does not reproduce: system-modal behaviour, icons beyond their kind.
//
// Automation: when the environment variable KORU_MSGBOX_ANSWER names a button
// (ok, cancel, abort, retry, ignore, yes, no) nothing is shown; the box prints
// "[caption] text" to standard error in the console charset and answers with
// that button, or with its default button when the box has no such button.
// With no display (no X11 / Wayland, the SDL video driver dummy or offscreen,
// or a program without the SDL services, see desktop.h) the same happens with
// the default button.
#pragma once

#include "platform/window_handle.h"

namespace platform {

enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};

enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

// Shows a box and returns the IDxxx of the chosen button (0 if no box could be
// shown at all, as MessageBox does).
int MessageBox(WindowHandle owner, const char* textGbk, const char* captionGbk, unsigned type);

}  // namespace platform
