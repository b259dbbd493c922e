// Message texts formatted with their one argument.
#include "netcheck/common/CNetChk_MessageFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MessageFormatTest, TakesOnlyItsOneArgument) {
  using M = CNetChk_MessageFormat;
  EXPECT_EQ("报告编号 12345", M::Format("报告编号 %d", 12345));
  EXPECT_EQ("[  42]", M::Format("[%4d]", 42));
  EXPECT_EQ("100% 7", M::Format("100%% %d", 7));
  EXPECT_EQ("no number", M::Format("no number", 7));
  // Conversions that do not fit, or a second one, stay as written.
  EXPECT_EQ("%s 7 %d", M::Format("%s %d %d", 7));
  EXPECT_EQ("5 %n", M::Format("%ld %n", 5));
  EXPECT_EQ("file a.txt %d", M::Format("file %s %d", "a.txt"));
  EXPECT_EQ("trailing %", M::Format("trailing %", 1));
  // The result is cut at 2048 bytes (2047 and the terminating zero).
  EXPECT_EQ(2047u, M::Format(std::string(3000, 'x') + "%d", 1).size());
  EXPECT_EQ(2047u, M::Format("%s", std::string(5000, 'y').c_str()).size());
}

}  // namespace
