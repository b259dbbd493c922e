// Starting the fixed browser when the desktop cannot open an address: a
// program that is not there is a failure by the shell's numbers, never a
// success, so the caller logs it.
#include "platform/shell_open.h"

#include <gtest/gtest.h>

namespace {

TEST(ShellOpen, AMissingProgramIsAFailure) {
  const int code = platform::StartProgram("no-such-browser.exe", "http://127.0.0.1/");
  EXPECT_LE(code, 32);
  EXPECT_EQ(platform::kShellFileNotFound, code);
}

}  // namespace
