// Whole-file replacement that never leaves a file half-written, and folder
// listings.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/file_system.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

namespace {

// Sorted names of a folder's entries, so checks don't depend on listing order; ListFolder's
// success flag is not checked here.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<platform::FolderEntry> entries;
  platform::ListFolder(folder.c_str(), entries);
  std::vector<std::string> names;
  for (const auto& entry : entries) names.push_back(entry.strName);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WriteFileAtomicTest, WritesANewFileAndReplacesAnOldOneWhole) {
  TempFolder folder("atomic");
  // The name is GBK, as the program keeps it; on disk it is UTF-8.
  const std::string path = folder.Path() + "/" + platform::Utf8ToGbk(u8"一区.txt");
  // The same file by its UTF-8 name, for the helpers that read the disk directly.
  const std::string host = folder.PathOf(u8"一区.txt");
  ASSERT_TRUE(platform::WriteFileAtomic(path.c_str(), "first\r\n"));
  EXPECT_EQ("first\r\n", ReadTestFile(host));
  const std::string longer(100000, 'x');
  ASSERT_TRUE(platform::WriteFileAtomic(path.c_str(), longer));
  EXPECT_EQ(longer, ReadTestFile(host));
  // An empty write leaves the file in place with zero length.
  ASSERT_TRUE(platform::WriteFileAtomic(path.c_str(), ""));
  EXPECT_EQ("", ReadTestFile(host));
  EXPECT_TRUE(TestFileExists(host));
  // Only the target remains, with no temporary file beside it, and the listing gives its name back
  // in GBK.
  EXPECT_EQ(std::vector<std::string>{platform::Utf8ToGbk(u8"一区.txt")}, NamesIn(folder.Path()));
}

// What a killed write left behind is overwritten by the next write and gone
// after it.
TEST(WriteFileAtomicTest, ATemporaryFileLeftByAKilledWriteIsTakenOver) {
  TempFolder folder("atomic");
  folder.Write("cache", "old");
  // A leftover beside the target, named with ".tmp" and longer than the new content.
  folder.Write("cache.tmp", std::string(5000, 'p'));
  ASSERT_TRUE(platform::WriteFileAtomic(folder.PathOf("cache").c_str(), "new"));
  EXPECT_EQ("new", folder.Read("cache"));
  EXPECT_EQ(std::vector<std::string>{"cache"}, NamesIn(folder.Path()));
}

TEST(WriteFileAtomicTest, AFailedWriteLeavesTheOldFileExactlyAsItWas) {
  struct Case {
    const char* what;
    const char* name;  // written to; "cache" holds the old content
    size_t diskBytes;  // how much a file may grow to, 0 = as much as it likes
    int error;
  };
  // 64 KiB lets part of the 256 KiB payload in before EFBIG; a 1-byte limit leaves no room from
  // the start.
  const Case cases[] = {
      {"the disk fills up half-way", "cache", 64 * 1024, EFBIG},
      {"the disk is full from the start", "cache", 1, EFBIG},
      {"a folder stands where the file belongs", "folder", 0, EISDIR},
      {"the folder of the file is missing", "missing/cache", 0, ENOENT},
  };
  // A fresh folder per case, so nothing one case leaves can affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("atomic");
    const std::string old = "<valid old cache>";
    folder.Write("cache", old);
    folder.MakeFolders("folder");
    const std::string bytes(256 * 1024, 'n');
    bool bWritten;
    int nError;
    {
      // The limit lasts only for this block, so the checks below run without it; the error is read
      // inside, right after the write.
      std::optional<FileSizeLimit> disk;
      // A zero limit means no FileSizeLimit is made.
      if (c.diskBytes) disk.emplace(c.diskBytes);
      bWritten = platform::WriteFileAtomic(folder.PathOf(c.name).c_str(), bytes);
      nError = platform::GetLastError();
    }
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(c.error, nError);
    EXPECT_EQ(old, folder.Read("cache"));
    // After any failure only the two entries made above remain, with no temporary file.
    EXPECT_EQ((std::vector<std::string>{"cache", "folder"}), NamesIn(folder.Path()));
  }
}

TEST(ListFolderTest, ListsNamesInGbkWithTheirTimesAndKinds) {
  TempFolder folder("list");
  folder.Write(u8"日志_1.log", "a");
  folder.Write("plain", "b");
  folder.MakeFolders("sub");
  // Access and modification times, both 1000000000 seconds since the epoch.
  struct utimbuf times = {1000000000, 1000000000};
  ASSERT_EQ(0, ::utime(folder.PathOf("plain").c_str(), &times));

  std::vector<platform::FolderEntry> entries;
  ASSERT_TRUE(platform::ListFolder(folder.Path().c_str(), entries));
  // std::string compares bytes as unsigned, so the GBK name, whose first byte is above 0x7F, sorts
  // after "plain" and "sub".
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.strName < b.strName; });
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ("plain", entries[0].strName);
  EXPECT_EQ(1000000000, entries[0].nModifiedTime);
  EXPECT_FALSE(entries[0].bFolder);
  EXPECT_EQ("sub", entries[1].strName);
  EXPECT_TRUE(entries[1].bFolder);
  EXPECT_EQ(platform::Utf8ToGbk(u8"日志_1.log"), entries[2].strName);

  // Listing a missing folder fails with ENOENT and leaves the vector, which held three entries,
  // empty.
  EXPECT_FALSE(platform::ListFolder(folder.PathOf("missing").c_str(), entries));
  EXPECT_EQ(ENOENT, platform::GetLastError());
  EXPECT_TRUE(entries.empty());
}

}  // namespace
