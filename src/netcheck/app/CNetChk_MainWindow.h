// The tool's main window: its class, its creation with a client area of
// exactly 640 x 520 centred on the screen, and its window procedure.
#pragma once

#include <cstdint>

#include "platform/window_handle.h"

class CNetChk_MainWindow {
 public:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 520;
  static const char* const kClassName;  // string resource 109
  static const char* const kTitle;

  // Registers the window class (double clicks, redraw on resize, the window
  // procedure below, the arrow cursor).
  static bool RegisterWindowClass();

  // Creates, measures, centres and shows the window and initialises
  // g_NetChkGlobal on it; false when the window or the initialisation fails.
  static bool Create(int nCmdShow);

  // Offers every message to the GUI root first; the close request sends the
  // destroy message, which posts the quit message with code 0.
  static intptr_t WndProc(platform::WindowHandle hWnd, unsigned uMsg, uintptr_t wParam,
                          intptr_t lParam);

  // Whether a close request (the window manager's, or a termination signal
  // turned into one) waits in the queue, left there for the main loop. Asked
  // while start-up still runs, before the loop takes messages: the command
  // list download then ends, and the check does not start.
  static bool IsCloseRequested();

  // The frame measured at creation: border width and caption height.
  static int GetBorderWidth() { return s_nBorder; }
  static int GetCaptionHeight() { return s_nCaption; }

 private:
  static int s_nBorder;
  static int s_nCaption;
};
