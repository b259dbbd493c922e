// A fresh working folder per test, with helpers to write loose files and
// packs into it. The pack registry is emptied before and after each test so
// packs built under the same name by earlier tests are never seen.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_PackWriter.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"

class DataDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char szPattern[] = "/tmp/koru_data_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szPattern));
    m_strDir = szPattern;
    ASSERT_EQ(0, chdir(m_strDir.c_str()));
    KEKernal_ResetPacksForTest();
    KEKernal_SetReadPackFirst(true);
  }
  void TearDown() override {
    KEKernal_ResetPacksForTest();
    KEKernal_SetReadPackFirst(true);
    ASSERT_EQ(0, chdir("/"));
    std::system(("rm -rf '" + m_strDir + "'").c_str());
  }

  // Writes a file below the working folder, creating its folders.
  static void WriteFile(const std::string& strPath, const std::string& strData) {
    for (size_t i = strPath.find('/'); i != std::string::npos; i = strPath.find('/', i + 1))
      mkdir(strPath.substr(0, i).c_str(), 0755);
    std::ofstream out(strPath, std::ios::binary);
    out << strData;
  }

  struct PackEntry {
    std::string strPath;
    std::string strData;
  };
  static void WritePack(const std::string& strPackPath, const std::vector<PackEntry>& vecEntries,
                        bool bScramble) {
    CKEKernal_PackWriter writer(bScramble);
    for (const PackEntry& entry : vecEntries) {
      std::string strError;
      ASSERT_TRUE(writer.AddEntry(entry.strPath, entry.strData, 0, &strError)) << strError;
    }
    WriteFile(strPackPath, writer.Build());
  }

  std::string m_strDir;
};
