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

namespace Mb {
enum : unsigned {
  kOk = 0x0,
  kOkCancel = 0x1,
  kAbortRetryIgnore = 0x2,
  kYesNoCancel = 0x3,
  kYesNo = 0x4,
  kRetryCancel = 0x5,
  kIconError = 0x10,
  kIconQuestion = 0x20,
  kIconWarning = 0x30,
  kIconInformation = 0x40,
  kDefButton1 = 0x000,
  kDefButton2 = 0x100,
  kDefButton3 = 0x200,
};
}  // namespace Mb

namespace MbResult {
enum : int {
  kOk = 1,
  kCancel = 2,
  kAbort = 3,
  kRetry = 4,
  kIgnore = 5,
  kYes = 6,
  kNo = 7,
};
}  // namespace MbResult

// Shows a box and returns the IDxxx of the chosen button (0 if no box could be
// shown at all, as MessageBox does).
int ShowMessageBox(WindowHandle owner, const char* textGbk, const char* captionGbk, unsigned type);

}  // namespace platform
