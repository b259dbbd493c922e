/*
 * Exercises the kernel message box and the assertion macro built on it, giving each answer through
 * the KORU_MSGBOX_ANSWER environment variable and reading the box text from standard error. The
 * cases cover ignore and retry carrying on, which answers hand focus back to the window that was
 * active, and abort ending the process. TearDown sets the answer back to ignore, so a later test
 * never starts with abort or retry.
 */
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/RecordingDesktop.h"
#include "platform/environment.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// Each answer is given through the automation variable, as the tests of the
// whole tool do; the box text goes to standard error.
class KernelBoxTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "ignore"); }
};

TEST_F(KernelBoxTest, AssertionTextAndIgnoreCarriesOn) {
  platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "ignore");
  CaptureStderr();
  int nAfter = 0;
  KEKERNAL_ASSERT(1 + 1 == 3, "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile", 121);
  // A true condition shows nothing, so the captured text holds only the first assertion's message.
  KEKERNAL_ASSERT(2 > 1, "unused", 1);
  nAfter = 1;
  EXPECT_EQ(
      "[KEKernal MessageBox] KEKernal_Assert(1 + 1 == 3);\n"
      "File: src/KE_Engine/KE_Kernal/fileandpath/KEKernal_TableFile\nLine: 121\n",
      GetCapturedStderr());
  EXPECT_EQ(1, nAfter);
}

TEST_F(KernelBoxTest, RetryWithoutDebuggerCarriesOn) {
  platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "retry");
  CaptureStderr();
  // The box takes GBK text and shows it in the console charset.
  KEKernal_ShowKernelBox("检查");
  EXPECT_EQ(u8"[KEKernal MessageBox] 检查\n", GetCapturedStderr());
}

TEST_F(KernelBoxTest, TheActiveWindowGetsItsFocusBackUnlessRetried) {
  struct Case {
    const char* szAnswer;
    bool bShownAgain;
  };
  // Ignore hands focus back to the window recorded as active; retry leaves the recorded list of
  // shown windows empty.
  for (const Case& c : {Case{"ignore", true}, Case{"retry", false}}) {
    SCOPED_TRACE(c.szAnswer);
    platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", c.szAnswer);
    RecordingDesktop desktop;
    // Never dereferenced: the desktop only hands it back.
    desktop.m_hActive = reinterpret_cast<platform::WindowHandle>(0x1000);
    CaptureStderr();
    KEKernal_ShowKernelBox("text");
    GetCapturedStderr();
    EXPECT_EQ(c.bShownAgain ? std::vector<platform::WindowHandle>{desktop.m_hActive}
                            : std::vector<platform::WindowHandle>{},
              desktop.m_vecShown);
  }
}

TEST_F(KernelBoxTest, AbortEndsTheProcessWithCodeThree) {
  // The death test runs in a child process; the exit(0) after the failed assertion only runs if
  // abort returned, and then the expected exit code 3 would not match.
  EXPECT_EXIT(
      {
        platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "abort");
        KEKernal_AssertFailed("m_fFile", "src/KE_Engine/KE_Kernal/fileandpath/KEKernal_File", 43);
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "KEKernal_Assert\\(m_fFile\\);");
}

}  // namespace
