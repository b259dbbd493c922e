// What the services that work without a screen (message boxes, the crash
// handler, the graphics adapter) and the kernel ask of the screen: showing a
// box, the active window, the mouse cursor, the OpenGL renderer.
//
// The SDL services install their desktop (desktop_sdl.cpp) before main in
// every program that links them. A program without them (a command-line tool
// that reads tables or packs) has the desktop without a screen: no box can be
// shown, there is no active window, no cursor and no OpenGL context. Keeping
// this behind one interface lets such programs start without loading SDL and
// the libraries it brings.
#pragma once

#include <string>
#include <vector>

#include "platform/window_handle.h"

namespace platform {

struct MessageBoxButton {
  int id;             // IDxxx
  const char* name;   // the name KORU_MSGBOX_ANSWER uses
  const char* label;  // UTF-8 label shown on the button
};

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Shows a box with the buttons (MB_ICONxxx of type picks its kind) and
  // returns the IDxxx chosen; 0 when no box could be shown.
  virtual int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                             const std::vector<MessageBoxButton>& buttons, int defaultId,
                             unsigned type) = 0;
  // GetActiveWindow; nullptr when the program has no active window.
  virtual WindowHandle ActiveWindow() = 0;
  // ShowWindow(window, SW_SHOW): shows and activates the window.
  virtual void ShowWindow(WindowHandle window) = 0;
  virtual void ShowMouseCursor() = 0;
  // The renderer string of the calling thread's current OpenGL context, "".
  virtual std::string OpenGLRendererString() = 0;
};

// The installed desktop, else the one without a screen.
Desktop& GetDesktop();

// Makes desktop (which must outlive every later call) the program's desktop.
void InstallDesktop(Desktop* desktop);

}  // namespace platform
