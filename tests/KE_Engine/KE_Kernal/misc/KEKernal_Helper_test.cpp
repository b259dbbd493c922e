/*
 * Checks that KEKernal_AtoI reads like atoi, skipping leading blanks, taking a sign and digits up
 * to the first other character and giving 0 without digits, while clamping values outside int to
 * INT_MAX or INT_MIN.
 */
#include "KE_Kernal/misc/KEKernal_Helper.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(TableNumberTest, ReadsLikeAtoiAndHoldsOutOfRangeValues) {
  struct Case {
    const char* szText;
    int nValue;
  };
  const Case vecCases[] = {
      {"", 0},
      {"abc", 0},
      {"42", 42},
      {"  -7", -7},
      {"+12ms", 12},
      {"300", 300},
      {"2147483647", INT_MAX},
      // Beyond the int range the value is held, never wrapped around.
      {"3000000000", INT_MAX},
      {"4294967340", INT_MAX},
      {"-3000000000", INT_MIN},
      {"99999999999999999999999", INT_MAX},
  };
  for (const Case& c : vecCases) EXPECT_EQ(c.nValue, KEKernal_AtoI(c.szText)) << c.szText;
  // A null pointer also yields 0.
  EXPECT_EQ(0, KEKernal_AtoI(nullptr));
}

}  // namespace
