// The tool's resource tables: message texts by key, control-font records and
// the network quality thresholds, loaded once at start-up.
// (Skeleton: the data-files work fills in the tables and their loaders.)
#pragma once

#include <map>
#include <string>

class CNetChk_UtilResMgr {
 public:
  virtual ~CNetChk_UtilResMgr() = default;

  // Loads the control fonts, then the quality thresholds, then the messages.
  void Load();

  // The text of a message key, or the empty text.
  const std::string& GetMessage(const std::string& strKey) const;

  // Quality thresholds: index 0 good, 1 fair, 2 overflow limit (0 = none).
  const int* GetDelayThresholds() const { return m_nDelay; }
  const int* GetLossThresholds() const { return m_nLoss; }
  bool LoadNetJudged();

 private:
  int m_nDelay[3] = {0, 0, 0};
  int m_nLoss[3] = {0, 0, 0};
  std::map<std::string, std::string> m_mapMessages;
};

// GetMessage on the process-wide instance.
const std::string& GetMessage(const std::string& strKey);
