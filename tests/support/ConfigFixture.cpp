/*
 * Sets up the fixture's client folder and configuration record. The constructor writes an ini
 * naming kKey as the command list key and a GBK copy of the shipped rule table, then fills in the
 * server name and address. Seal seals test text with that same key, so the containers a test
 * writes use the key the ini names.
 */
#include "support/ConfigFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "platform/charset.h"
#include "platform/environment.h"

const char* const ConfigFixture::kKey = "AirfdPcskwwoqIwtiKsiyvHvpPqtrrbF";

ConfigFixture::ConfigFixture() {
  // Kernel boxes answer "ignore" and print to the error stream.
  platform::SetEnvironmentValue("KORU_MSGBOX_ANSWER", "ignore");
  WriteIni(std::string("[netcheck]\r\nCommandListKey=") + kKey + "\r\n");
  WriteShippedRuleTable();
  config_.m_strServerName = "一区";
  config_.m_strServerIP = "1.2.3.4";
}

NetChkEngineContext ConfigFixture::Context() {
  return NetChkEngineContext{config_, report_, activity_, resources_, client_};
}

void ConfigFixture::WriteShippedRuleTable() {
  // Binary mode keeps the asset's bytes exactly as stored, line ends included, before the charset
  // conversion below.
  std::ifstream in(std::string(KORU_SOURCE_DIR) + "/assets/data/config/sys/NetChkCommandRule.csv",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // The asset is kept as UTF-8 in the source tree; the client folder gets it converted to GBK.
  WriteClientFile("data/config/sys/NetChkCommandRule.csv", platform::Utf8ToGbk(text.str()));
}

void ConfigFixture::WriteUpdateUrls(const std::string& elements) {
  WriteClientFile("patch/update_url.xml", "<?xml version=\"1.0\"?>\n<update>\n" + elements + "</update>\n");
}

std::string ConfigFixture::Seal(const std::string& plain) {
  std::string sealed;
  CNetChk_CryptContainer::Seal(plain, kKey, sealed);
  return sealed;
}
