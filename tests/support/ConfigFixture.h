// The command configuration tests: a temporary client folder whose ini holds
// the sample container key, a configuration record for server "一区" on
// segment 1.2.3.4, and engines built on them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/common/CNetChk_ConfigReport.h"
#include "support/TempClientFolder.h"
#include "support/TestSeams.h"

class ConfigFixture : public ::testing::Test {
 protected:
  static const char* const kKey;  // the 32-byte key the sample client carries

  ConfigFixture();

  // The engine's seams on this fixture's record and folder.
  NetChkEngineContext Context();

  void WriteClientFile(const std::string& relative, const std::string& bytes) {
    folder_.WriteClientFile(relative, bytes);
  }
  std::string ReadClientFile(const std::string& relative) { return folder_.ReadClientFile(relative); }
  bool ClientFileExists(const std::string& relative) { return folder_.ClientFileExists(relative); }
  void WriteIni(const std::string& body) { WriteClientFile("data/netcheck.ini", body); }
  // data/config/sys/NetChkCommandRule.csv as the client folder ships it.
  void WriteShippedRuleTable();
  // patch/update_url.xml holding the given elements.
  void WriteUpdateUrls(const std::string& elements);
  std::string Seal(const std::string& plain);

  std::string LogText() { return folder_.LogText(); }
  bool LogHas(const std::string& gbk) { return folder_.LogHas(gbk); }

  TempClientFolder folder_;
  const std::string& client_ = folder_.Client();
  CNetChk_Config config_;
  CNetChk_ConfigReport report_{config_};
  RecordingActivity activity_;
  KeyTextResources resources_;
};
