// What a window backend gives the message queue both backends share
// (common/message_queue.h): its system's events, fed into the queue one at a
// time, and what it knows of its windows. Internal to the window service.
#pragma once

#include "platform/window.h"

namespace platform {

class IMessageSource {
 public:
  virtual ~IMessageSource() = default;

  // Gathers what the window system has waiting, before the queue is looked
  // at; the events are then translated one at a time.
  virtual void GatherEvents() = 0;
  // Translates the next waiting event of the window system into the queue;
  // false when none waits.
  virtual bool TranslateNextEvent() = 0;

  // False for a null handle and for a window that is gone.
  virtual bool IsLiveWindow(WindowHandle hWnd) = 0;
  // The procedure of a live window; null for any other handle.
  virtual WindowProc ProcOf(WindowHandle hWnd) = 0;
  // The class cursor (an IDC_ id) of a live window; the arrow for any other.
  virtual int ClassCursorOf(WindowHandle hWnd) = 0;
  // The program's main window, whose close the termination signals request;
  // null while there is none.
  virtual WindowHandle MainWindow() = 0;
  // Records, where the system keeps its error codes, that a message was
  // posted to a window that is gone.
  virtual void SetStaleWindowError() = 0;
};

// The source of the backend this program is built with.
IMessageSource& WindowMessageSource();

}  // namespace platform
