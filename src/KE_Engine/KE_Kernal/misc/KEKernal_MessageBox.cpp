#include "KE_Kernal/misc/KEKernal_MessageBox.h"

#include <cstdio>

#include "platform/debug.h"
#include "platform/msgbox.h"

void KEKernal_ShowKernelBox(const char* szText) {
  int answer = platform::MessageBox(nullptr, szText, "KEKernal MessageBox",
                                    platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR);
  switch (answer) {
    case platform::IDABORT:
      platform::AbortProcess();
    case platform::IDRETRY:
      platform::DebugBreak();
      break;
    default:
      break;
  }
}

void KEKernal_AssertFailed(const char* szExpression, const char* szFile, int nLine) {
  char text[2048];
  std::snprintf(text, sizeof text, "KEKernal_Assert(%s);\nFile: %s\nLine: %d", szExpression,
                szFile, nLine);
  KEKernal_ShowKernelBox(text);
}
