#include "KE_Kernal/misc/CKEKernal_CrashReporter.h"

// Skeleton bodies, replaced by the crash reporter work.
void CKEKernal_CrashReporter::Install(const char*, CrashCallback, const char*) {}
void CKEKernal_CrashReporter::SetUploadAddress(const char*) {}
void CKEKernal_CrashReporter::SetMainThread(uint32_t) {}
