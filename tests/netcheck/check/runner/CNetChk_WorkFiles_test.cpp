// Which file names a run may write, read and delete: only names that stay
// in the current folder on both systems.
#include <gtest/gtest.h>

#include <string>

#include "netcheck/check/runner/CNetChk_WorkFiles.h"

namespace {

struct NameCase {
  const char* name;
  bool inside;
};

TEST(WorkFilesTest, OnlyNamesInsideTheFolderAreRelativeInside) {
  const NameCase cases[] = {
      {"一区.txt", true},
      {"data/一区.txt", true},
      {"a..b.txt", true},
      {"..txt", true},
      // "昞" is 0x95 0x5C in GBK: its trail byte is no folder separator.
      {"\x95\x5c..\x95\x5c.txt", true},
      {"", false},
      {"..", false},
      {"../x.txt", false},
      {"..\\x.txt", false},
      {"a/../../x.txt", false},
      {"a\\..", false},
      {"/tmp/x.txt", false},
      {"\\x.txt", false},
      {"\\\\host\\share\\x.txt", false},
      // Drives and alternate streams on Windows.
      {"C:\\x.txt", false},
      {"C:x.txt", false},
      {"c:/x.txt", false},
      {"report.txt:hidden", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(c.inside, CNetChk_WorkFiles::IsRelativeInside(c.name)) << c.name;
  }
}

}  // namespace
