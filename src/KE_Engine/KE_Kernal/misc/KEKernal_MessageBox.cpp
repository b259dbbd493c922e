#include "KE_Kernal/misc/KEKernal_MessageBox.h"

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "platform/debug.h"
#include "platform/desktop.h"
#include "platform/msgbox.h"

void KEKernal_ShowKernelBox(const char* szText) {
  platform::WindowHandle hOwner = platform::GetDesktop().ActiveWindow();
  int answer = platform::ShowMessageBox(hOwner, szText, "KEKernal MessageBox",
                                    platform::Mb::kAbortRetryIgnore | platform::Mb::kIconError);
  switch (answer) {
    case platform::MbResult::kAbort:
      platform::AbortProcess();
    case platform::MbResult::kRetry:
      // Breaks only into an attached debugger; without one the program
      // simply carries on.
      platform::DebugBreak();
      break;
    default:
      // The box took the focus from the program's window; give it back.
      if (hOwner) platform::GetDesktop().ShowWindow(hOwner);
      break;
  }
}

void KEKernal_AssertFailed(const char* szExpression, const char* szFile, int nLine) {
  KEKernal_ShowKernelBox(KEKernal_FormatText("KEKernal_Assert(%s);\nFile: %s\nLine: %d",
                                             szExpression, szFile, nLine)
                             .c_str());
}
