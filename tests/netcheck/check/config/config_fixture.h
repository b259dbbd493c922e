// A throw-away client folder for the command configuration tests:
//   <root>/client/          the executable's folder (patch/update_url.xml, cache)
//   <root>/client/data/     the current directory (netcheck.ini, config/, log/)
// with the log written into data/log and read back as GBK text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "netcheck/check/CNetChk_CommandMgr.h"

class ConfigFixture : public ::testing::Test {
 protected:
  static const char* const kKey;  // the 32-byte key the sample client carries

  void SetUp() override;
  void TearDown() override;

  // Writes bytes to a path relative to the client folder.
  void WriteClientFile(const std::string& relative, const std::string& bytes);
  std::string ReadClientFile(const std::string& relative);
  bool ClientFileExists(const std::string& relative);
  void WriteIni(const std::string& body);
  // patch/update_url.xml holding the given elements.
  void WriteUpdateUrls(const std::string& elements);
  std::string Seal(const std::string& plain);

  // The log so far (GBK) and whether it holds a GBK text.
  std::string LogText();
  bool LogHas(const std::string& gbk);

  std::string root_;
  std::string client_;
};
