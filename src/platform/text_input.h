// Typed-text input of the program window, standing in for the input method
// context that ImmAssociateContext attaches to or detaches from the window.
//
// Reproduces: switching text input (and with it the input method's
// composition) on and off for the program window.
//
// On Windows this is the input method context itself: while it is off, plain
// characters still arrive, as on any Windows program.
//
// Does not reproduce (SDL backend): keeping plain characters while only the
// input method is off. There text input carries every typed character (WM_CHAR
// comes from it), so while it is off no WM_CHAR arrives at all; the control characters that
// TranslateMessage makes from keys (Backspace, Tab, Enter, Escape, Ctrl+letter)
// still do. Calls before the video system is started are remembered by SDL's
// default (on) and do nothing.
#pragma once

namespace platform {

void EnableTextInput(bool bOn);
bool IsTextInputEnabled();

}  // namespace platform
