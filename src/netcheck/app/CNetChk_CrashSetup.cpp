// Installs the kernel's crash reporter before the entry point runs, so that a
// fault anywhere in the tool, even during start-up, is reported with the
// tool's own tag and written into the save folder of the data folder.
#include "KE_Kernal/crash/CKEKernal_CrashReporter.h"

namespace {

struct CNetChk_CrashSetup {
  CNetChk_CrashSetup() { CKEKernal_CrashReporter::Install("KORUNetcheck", nullptr, "save\\%s"); }
};

const CNetChk_CrashSetup g_CrashSetup;

}  // namespace
