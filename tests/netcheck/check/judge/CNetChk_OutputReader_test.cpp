// The readers on real pipes and files: the bounds of what one command
// contributes, the target file, the read-failure display and the result file.
#include <sys/stat.h>
#include <unistd.h>

#include "support/EngineFixture.h"
#include "platform/graphics_adapter.h"
#include "platform/file_system.h"
#include "support/FileSizeLimit.h"

namespace checktest {
namespace {

using OutputTest = EngineTest;

// The output of the commands: what lies between the summary lines and the
// graphics card line of a finished run.
std::string CommandOutput(const std::string& content) {
  // Starts just past the first blank line, which ends the summary lines, and stops at the last
  // graphics card line, so everything the commands wrote lies between.
  size_t start = content.find("\n\n") + 2;
  size_t end = content.rfind("\n显卡型号:");
  return content.substr(start, end - start);
}

// Type 0 keeps at most 8192 bytes and type 1 at most 4096. A command printing a megabyte still
// contributes only its first 8192 bytes, and shorter output is kept whole.
TEST_F(OutputTest, OneCommandContributesAtMostItsReadBound) {
  struct Case {
    int type;
    int printed;
    size_t kept;
  };
  const Case cases[] = {
      {0, 8192, 8192}, {0, 8193, 8192}, {0, 1 << 20, 8192},
      {1, 4096, 4096}, {1, 4097, 4096}, {1, 10, 10},
  };
  for (const Case& c : cases) {
    // Prints exactly c.printed bytes of y: head copies that many NUL bytes from /dev/zero and tr
    // turns each one into y.
    Run({Command(c.type, "head -c " + std::to_string(c.printed) + " /dev/zero | tr '\\0' y")});
    EXPECT_EQ(std::string(c.kept, 'y'), CommandOutput(m_Config.m_strCheckContent)) << c.type << " " << c.printed;
  }
}

TEST_F(OutputTest, HostOutputArrivesAsGbk) {
  Run({Command(1, "printf '中文输出\\n'")});
  EXPECT_EQ("中文输出\n", CommandOutput(m_Config.m_strCheckContent));
}

// Text mode turns each CRLF into LF but keeps a lone CR. The file is appended after the content
// already there and then deleted, and the log names it by the current folder and a backslash.
TEST_F(OutputTest, TargetFileIsReadInTextModeAndDeleted) {
  SetCommands({}, {}, "一区.txt");
  WriteFile(platform::ToHostPath("一区.txt"), u8"第一行\r\nline2\r\nlone\rcr");
  m_Config.m_strCheckContent = "before\n";
  EXPECT_TRUE(m_Mgr.ReadTargetFile(0));
  EXPECT_EQ("before\n第一行\nline2\nlone\rcr", m_Config.m_strCheckContent);
  EXPECT_FALSE(FileExists(platform::ToHostPath("一区.txt")));
  EXPECT_NE(std::string::npos, LogText().find("删除文件" + platform::GetCurrentDir() + "\\一区.txt"));
}

// All three reads fail, leave the content untouched and each shows the same three calls. Errcode 2
// is ENOENT for the missing file, and 9 is EBADF for the pipe read.
TEST_F(OutputTest, ReadFailuresShowTheFailureDisplay) {
  SetCommands({Command(1, "a"), Command(1, "b")}, {}, "missing.txt");
  m_Config.m_strCheckContent = "kept";
  EXPECT_FALSE(m_Mgr.ReadTargetFile(1));
  EXPECT_FALSE(m_Mgr.ReadPipeOutput(1, 0));
  EXPECT_FALSE(m_Mgr.ParsePingOutput(1, 1));
  EXPECT_EQ("kept", m_Config.m_strCheckContent);
  const std::vector<std::string> display = {
      "SetContents(Ntc_LagLoss_Overflow|Ntc_LagLoss_Overflow|Ntc_LagLoss_Overflow|||)",
      "SetProgress(1,2,0)",
      "SetCheckingInfo(Ntc_Chk_Excption_OpenTargetFileFailed)",
  };
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), display.begin(), display.end());
  EXPECT_EQ(expected, m_View.m_vecCalls);
  std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("打开批处理生成的文件失败！errcode 2"));
  EXPECT_NE(std::string::npos, log.find("读管道失败！errcode 9"));
}

// Inside data, ..\outside.txt names a file one folder up. The read, the delete and the save must
// all refuse it, so it still reads "secret". The final chdir runs even when an expectation above
// fails, since EXPECT does not return.
TEST_F(OutputTest, ATargetNameLeavingTheFolderIsNeitherReadNorDeletedNorSaved) {
  mkdir("data", 0755);
  ASSERT_EQ(0, chdir("data"));
  WriteFile("../outside.txt", "secret");
  SetCommands({}, {}, "..\\outside.txt");
  EXPECT_FALSE(m_Mgr.ReadTargetFile(0));
  m_Mgr.DeleteWorkFile("../outside.txt");
  m_Config.m_strCheckContent = "report";
  m_Mgr.SaveResultFile();
  EXPECT_EQ("secret", ReadFile("../outside.txt"));
  ASSERT_EQ(0, chdir(".."));
}

// Every line, the last included, ends with CRLF; a lone CR is dropped, as in a\rb, and empty
// content writes an empty file.
TEST_F(OutputTest, ResultFileEndsEveryLineWithCrLf) {
  struct Case {
    const char* content;
    const char* saved;
  };
  const Case cases[] = {
      {"a\r\nb", "a\r\nb\r\n"},
      {"x\n", "x\r\n"},
      {"a\n\nb\n", "a\r\n\r\nb\r\n"},
      {"a\rb\r\n", "ab\r\n"},
      {"网络质量: 良好\n", "网络质量: 良好\r\n"},
      {"", ""},
  };
  // Each save replaces the whole file, so each case reads back only its own content.
  SetCommands({}, {}, "result.txt");
  for (const Case& c : cases) {
    m_Config.m_strCheckContent = c.content;
    m_Mgr.SaveResultFile();
    EXPECT_EQ(c.saved, ReadFile("checklist/result.txt")) << c.content;
  }
}

TEST_F(OutputTest, ChecklistFolderIsCreatedOnTheFirstSave) {
  SetCommands({}, {}, "一区.txt");
  m_Config.m_strCheckContent = "r";
  m_Mgr.SaveResultFile();
  EXPECT_EQ("r\r\n", ReadFile(platform::ToHostPath("checklist/一区.txt")));
  std::string log = LogText();
  EXPECT_NE(std::string::npos, log.find("没有目录 " + m_strDir + "/checklist，要自己创建一个!"));
  EXPECT_NE(std::string::npos, log.find("保存结果文件 " + m_strDir + "/checklist\\一区.txt"));
}

// The run still ends as finished, but the status line tells the player that
// the report was not saved, in place of the finished text.
TEST_F(OutputTest, UnwritableResultFileIsToldInTheStatusLine) {
  // A folder at the result file's path makes the save fail with 21, EISDIR; the run still goes
  // idle and enables upload.
  mkdir("checklist", 0755);
  mkdir("checklist/result.txt", 0755);  // a folder where the file belongs
  Run({Command(1, "echo x")});
  EXPECT_EQ(INetChkActivity::kIdle, m_Activity.m_eState);
  EXPECT_EQ(std::vector<std::string>{"EnableUpload(1)"}, m_View.Calls("EnableUpload(1"));
  EXPECT_EQ("SetCheckingInfo(Ntc_Chk_Excption_SaveResultFailed)", m_View.Calls("SetCheckingInfo").back());
  EXPECT_NE(std::string::npos, LogText().find("保存结果文件出错，错误码 21"));
}

// A disk that fills up while the report is written keeps the older report
// whole instead of leaving one cut in the middle of a line.
TEST_F(OutputTest, AReportThatDoesNotFitLeavesTheOlderOneWhole) {
  // The 64 KiB limit lasts only inside the braces. The report of about 200 000 bytes cannot fit,
  // so the write fails with 27, EFBIG. The older file must survive and no result.txt.tmp may be
  // left behind.
  mkdir("checklist", 0755);
  const std::string older = "older report\r\n";
  WriteFile("checklist/result.txt", older);
  SetCommands({}, {}, "result.txt");
  m_Config.m_strCheckContent = std::string(200000, 'r') + "\nlast line\n";
  {
    FileSizeLimit disk(64 * 1024);
    m_Mgr.SaveResultFile();
  }
  EXPECT_EQ(older, ReadFile("checklist/result.txt"));
  EXPECT_FALSE(FileExists("checklist/result.txt.tmp"));
  EXPECT_EQ(std::vector<std::string>{"SetCheckingInfo(Ntc_Chk_Excption_SaveResultFailed)"},
            m_View.m_vecCalls);
  EXPECT_NE(std::string::npos, LogText().find("保存结果文件出错，错误码 27"));
}

TEST_F(OutputTest, ReadOnlyChecklistFolderIsToldInTheStatusLine) {
  // Root ignores the 0555 mode and the save would succeed; for other users it fails with 13,
  // EACCES.
  if (geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind the superuser";
  mkdir("checklist", 0555);
  SetCommands({}, {}, "result.txt");
  m_Config.m_strCheckContent = "r";
  m_Mgr.SaveResultFile();
  EXPECT_NE(std::string::npos, LogText().find("保存结果文件出错，错误码 13"));
  EXPECT_EQ(std::vector<std::string>{"SetCheckingInfo(Ntc_Chk_Excption_SaveResultFailed)"},
            m_View.m_vecCalls);
}

}  // namespace
}  // namespace checktest
