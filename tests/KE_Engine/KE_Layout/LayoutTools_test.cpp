// The compiler and dumper as a user runs them: compile the sample layout,
// dump it, compile the dump, compare the bytes; errors name file and line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TempFolder.h"

namespace {

// Both directories come from the build as compile definitions.
const std::string BIN = KORU_BINARY_DIR;
const std::string SAMPLE = std::string(KORU_SOURCE_DIR) + "/assets/layouts/ControlSample.layout";

struct RunResult {
  int nExit;
  std::string strOut;
};

// Runs a shell command with stderr merged into stdout. nExit stays -1 when popen fails or when the
// child ends without a normal exit, such as by a signal.
RunResult RunTool(const std::string& strCommand) {
  RunResult r{-1, ""};
  FILE* p = popen((strCommand + " 2>&1").c_str(), "r");
  if (!p) return r;
  char sz[4096];
  size_t n;
  while ((n = fread(sz, 1, sizeof sz, p)) > 0) r.strOut.append(sz, n);
  const int nStatus = pclose(p);
  r.nExit = WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
  return r;
}

class LayoutToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Where either tool binary is absent or not executable, the tests are skipped rather than
    // failed.
    if (access((BIN + "/layout_compiler").c_str(), X_OK) != 0 ||
        access((BIN + "/layout_dump").c_str(), X_OK) != 0)
      GTEST_SKIP() << "the layout tools are not built";
  }
  TempFolder m_Folder{"layout"};
  // m_Folder is declared first, so it already exists when its path is read here.
  const std::string m_strDir = m_Folder.Path();
};

TEST_F(LayoutToolsTest, CompileDumpCompileGivesIdenticalFiles) {
  mkdir((m_strDir + "/a").c_str(), 0755);
  mkdir((m_strDir + "/b").c_str(), 0755);
  mkdir((m_strDir + "/src").c_str(), 0755);
  // Round trip: compile the sample into a, dump a back to source in src, then compile that source
  // into b. The files in a and b must match byte for byte.
  RunResult r = RunTool(BIN + "/layout_compiler -o " + m_strDir + "/a/netchkroot.auf " + SAMPLE);
  ASSERT_EQ(0, r.nExit) << r.strOut;
  r = RunTool(BIN + "/layout_dump -o " + m_strDir + "/src " + m_strDir + "/a/netchkroot.auf");
  ASSERT_EQ(0, r.nExit) << r.strOut;
  r = RunTool(BIN + "/layout_compiler -o " + m_strDir + "/b/netchkroot.auf " + m_strDir +
          "/src/ControlSample.layout");
  ASSERT_EQ(0, r.nExit) << r.strOut;
  for (const char* szFile : {"netchkroot.auf", "netchkroot.ControlSample.auc"}) {
    const std::string strA = ReadTestFile(m_strDir + "/a/" + szFile);
    EXPECT_FALSE(strA.empty()) << szFile;
    EXPECT_EQ(strA, ReadTestFile(m_strDir + "/b/" + szFile)) << szFile;
  }
  // A single layout file dumps to standard output under the name in its file name.
  r = RunTool(BIN + "/layout_dump " + m_strDir + "/a/netchkroot.ControlSample.auc");
  EXPECT_EQ(0, r.nExit);
  // find returning 0 means the output begins with this header.
  EXPECT_EQ(0u, r.strOut.find("layout \"ControlSample\"\nclass \"COrbWnd\"\n")) << r.strOut;
}

TEST_F(LayoutToolsTest, ErrorsNameTheFileAndLineAndWriteNothing) {
  const std::string strBad = m_strDir + "/bad.layout";
  std::ofstream(strBad) << "layout \"Bad\"\nclass \"COrbWnd\"\npart\n  item 12\n  end\nend\n";
  // The sample is valid and comes first, yet the bad file's error must keep every output file, the
  // sample's included, from being written.
  RunResult r = RunTool(BIN + "/layout_compiler -o " + m_strDir + "/netchkroot.auf " + SAMPLE + " " +
                    strBad);
  EXPECT_EQ(1, r.nExit);
  // item 12 sits on the fourth line of the bad file, so the message carries :4:.
  EXPECT_NE(std::string::npos, r.strOut.find(strBad + ":4: set index 12")) << r.strOut;
  EXPECT_NE(0, access((m_strDir + "/netchkroot.auf").c_str(), F_OK));
  EXPECT_NE(0, access((m_strDir + "/netchkroot.ControlSample.auc").c_str(), F_OK));
}

TEST_F(LayoutToolsTest, DumperReportsADamagedFile) {
  const std::string strFile = m_strDir + "/netchkroot.X.auc";
  // A string length of 7 followed by only four bytes, so the dumper runs out of data.
  std::ofstream(strFile) << std::string("\x07\x00\x00\x00COrb", 8);
  RunResult r = RunTool(BIN + "/layout_dump " + strFile);
  EXPECT_EQ(1, r.nExit);
  EXPECT_NE(std::string::npos, r.strOut.find("damaged layout file")) << r.strOut;
}

}  // namespace
