// The kernel's failure box: caption "KEKernal MessageBox", abort / retry /
// ignore. Abort ends the process (abort signal, exit code 3), retry stops in an
// attached debugger and carries on, ignore carries on.
#pragma once

// Shows the box with a ready text (GBK) and handles the chosen button.
void KEKernal_ShowKernelBox(const char* szText);

// Shows "KEKernal_Assert(<expr>);\nFile: <file>\nLine: <line>".
void KEKernal_AssertFailed(const char* szExpression, const char* szFile, int nLine);

// A kernel check. The file is given as the source path the messages name (for
// example "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile") and the
// line as the number the messages carry, so the texts stay stable when the
// code moves.
#define KEKERNAL_ASSERT(expr, file, line) \
  ((expr) ? (void)0 : KEKernal_AssertFailed(#expr, (file), (line)))
