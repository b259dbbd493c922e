// The assembled client folder (build/client, made by scripts/assemble-client)
// as the tool sees it: a test runs inside its data folder, where the tool
// reads its tables, layouts and pictures with relative paths.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "netcheck/resources/CNetChk_UtilResMgr.h"

struct Picture {
  int nWidth = 0;
  int nHeight = 0;
  int nChannelsInFile = 0;
  std::vector<uint8_t> vecRgba;  // straight alpha, 4 bytes a pixel, top row first

  uint32_t At(int x, int y) const {
    const uint8_t* p = &vecRgba[(static_cast<size_t>(y) * nWidth + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
  }
};

// Decodes a picture of the data folder (a GBK path relative to it) with the
// same decoder the renderer uses; false when the file is missing or broken.
bool LoadPicture(const std::string& strGbkPath, Picture& picture);

// Builds whose development programs do not run on the build machine (the
// Windows build) assemble no client folder and define KORU_NO_CLIENT_FOLDER.
#ifdef KORU_NO_CLIENT_FOLDER
constexpr bool kClientFolderAssembled = false;
#else
constexpr bool kClientFolderAssembled = true;
#endif

// Runs inside the client's data folder with its message table loaded.
class ClientFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kClientFolderAssembled)
      GTEST_SKIP() << "this build assembles no client folder (its tools run on Linux)";
    const std::filesystem::path dataDir = std::filesystem::path(KORU_BINARY_DIR) / "client" / "data";
    ASSERT_TRUE(std::filesystem::is_directory(dataDir / "interface"))
        << dataDir << " has no pictures; run scripts/assemble-client first";
    m_oldDir = std::filesystem::current_path();
    std::filesystem::current_path(dataDir);
    ASSERT_TRUE(m_resources.LoadMessages());
  }
  void TearDown() override {
    if (!m_oldDir.empty()) std::filesystem::current_path(m_oldDir);
  }

  // The picture a message key names, loaded; fails the test when it cannot be.
  Picture PictureOf(const std::string& strKey) {
    Picture picture;
    const std::string& strPath = m_resources.GetMessage(strKey);
    EXPECT_FALSE(strPath.empty()) << strKey << " is not in the message table";
    EXPECT_TRUE(LoadPicture(strPath, picture)) << strKey << ": cannot decode " << strPath;
    return picture;
  }

  CNetChk_UtilResMgr m_resources;
  std::filesystem::path m_oldDir;
};

