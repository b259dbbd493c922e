// The tool's resource tables, loaded once at start-up and only read
// afterwards: the control-font records (file order), the network quality
// thresholds and the message texts by key.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "netcheck/common/INetChkResources.h"
#include "netcheck/resources/CNetChk_CtrlFontRecord.h"

class CNetChk_UtilResMgr : public INetChkResources {
 public:
  static constexpr const char* kMessageTable = "./config/sys/NetChk_string_def.csv";
  static constexpr const char* kCtrlFontTable = "./config/gui/NTWndCtrlFont.csv";
  static constexpr const char* kNetJudgedTable = "./config/sys/NetJudged.csv";

  virtual ~CNetChk_UtilResMgr() = default;

  // Loads the control fonts, then the quality thresholds, then the messages.
  // A table that fails leaves an error line in the log; the others still load.
  void Load();

  bool LoadCtrlFonts();
  bool LoadNetJudged();
  bool LoadMessages();

  // The text of a message key, or the empty text.
  const std::string& GetMessage(const std::string& strKey) const override;

  // Quality thresholds: index 0 good, 1 fair, 2 overflow limit (0 = none).
  const int* GetDelayThresholds() const override { return m_nDelay; }
  const int* GetLossThresholds() const override { return m_nLoss; }

  // All control-font records in file order, and those of one window (exact
  // name comparison), which the window applies to its children when built.
  const std::vector<CNetChk_CtrlFontRecord>& GetCtrlFontRecords() const { return m_vecCtrlFonts; }
  std::vector<const CNetChk_CtrlFontRecord*> GetCtrlFontsOf(const char* szWndName) const;

  // The kernel box for a font record whose control the window does not have;
  // returns when the user ignores it (abort ends the process).
  static void ShowMissingCtrlBox(const char* szCtrlName);

 private:
  std::vector<CNetChk_CtrlFontRecord> m_vecCtrlFonts;
  int m_nDelay[3] = {0, 0, 0};
  int m_nLoss[3] = {0, 0, 0};
  std::map<std::string, std::string> m_mapMessages;
};
