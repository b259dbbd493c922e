// A fresh working folder per test, with helpers to write loose files and
// packs into it. Each test reads packs through a registry of its own, so packs
// built under the same name by earlier tests are never seen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KE_Kernal/fileandpath/CKEKernal_PackRegistry.h"
#include "KE_Kernal/fileandpath/CKEKernal_PackWriter.h"
#include "KE_Kernal/fileandpath/KEKernal_OpenFile.h"
#include "support/TempFolder.h"

class DataDirFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pFolder = std::make_unique<TempFolder>("data");
    m_pFolder->Enter();
    m_strDir = m_pFolder->Path();
    UseFreshPacks();
    KEKernal_SetReadPackFirst(true);
  }
  void TearDown() override {
    CKEKernal_PackRegistry::Install(nullptr);
    KEKernal_SetReadPackFirst(true);
    m_pFolder.reset();
  }

  // Forgets the packs opened so far: later reads open them anew.
  void UseFreshPacks() {
    CKEKernal_PackRegistry::Install(nullptr);
    m_pPacks = std::make_unique<CKEKernal_PackRegistry>();
    CKEKernal_PackRegistry::Install(m_pPacks.get());
  }

  // Writes a file below the working folder, creating its folders.
  void WriteFile(const std::string& strPath, const std::string& strData) const {
    m_pFolder->Write(strPath, strData);
  }

  struct PackEntry {
    std::string strPath;
    std::string strData;
  };
  void WritePack(const std::string& strPackPath, const std::vector<PackEntry>& vecEntries,
                 bool bScramble) const {
    CKEKernal_PackWriter writer(bScramble);
    for (const PackEntry& entry : vecEntries) {
      std::string strError;
      ASSERT_TRUE(writer.AddEntry(entry.strPath, entry.strData, 0, &strError)) << strError;
    }
    WriteFile(strPackPath, writer.Build());
  }

  std::string m_strDir;

 private:
  std::unique_ptr<TempFolder> m_pFolder;
  std::unique_ptr<CKEKernal_PackRegistry> m_pPacks;
};
