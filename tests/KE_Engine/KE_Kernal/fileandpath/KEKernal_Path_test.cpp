/*
 * Checks KEKernal_NormalizePath against a table: "./" and repeated separators disappear,
 * backslashes become slashes and ".." removes the folder before it. A ".." with nothing left to
 * remove stays, as do a leading "\\\\" and a leading "/".
 */
#include "KE_Kernal/fileandpath/KEKernal_Path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NormalizePath, Cases) {
  struct Case {
    std::string strIn;
    std::string strOut;
  };
  const std::vector<Case> vecCases = {
      {"./config/sys/NetJudged.csv", "config/sys/NetJudged.csv"},
      {".\\config\\sys\\NetJudged.csv", "config/sys/NetJudged.csv"},
      {"././a/./b.txt", "a/b.txt"},
      {"a//b\\\\/c", "a/b/c"},
      {"a/b/../c.txt", "a/c.txt"},
      {"a/b/c/../../d", "a/d"},
      {"../patch/x.xml", "../patch/x.xml"},
      {"a/../../x", "../x"},
      {"\\\\server\\share\\f", "\\\\server/share/f"},
      {"/tmp//x", "/tmp/x"},
      {"interface/netchkroot.auf", "interface/netchkroot.auf"},
      {"file.txt", "file.txt"},
      {"", ""},
  };
  for (const Case& c : vecCases) {
    char szOut[KEKERNAL_MAX_PATH];
    EXPECT_TRUE(KEKernal_NormalizePath(c.strIn.c_str(), szOut)) << c.strIn;
    EXPECT_EQ(c.strOut, szOut) << c.strIn;
  }
}

TEST(NormalizePath, TooLongGivesEmpty) {
  char szOut[KEKERNAL_MAX_PATH];
  // 259 characters are accepted unchanged; 260 fail and leave an empty result, as does a null
  // path.
  std::string strLong(259, 'a');
  EXPECT_TRUE(KEKernal_NormalizePath(strLong.c_str(), szOut));
  EXPECT_EQ(strLong, szOut);
  strLong += 'a';
  EXPECT_FALSE(KEKernal_NormalizePath(strLong.c_str(), szOut));
  EXPECT_STREQ("", szOut);
  EXPECT_FALSE(KEKernal_NormalizePath(nullptr, szOut));
}

}  // namespace
