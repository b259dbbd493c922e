// Stand-ins for what app/ hands the engine and the uploader: the activity
// state, and texts and thresholds from a table of the test's own.
#pragma once

#include <map>
#include <string>

#include "netcheck/common/INetChkActivity.h"
#include "netcheck/common/INetChkResources.h"

class RecordingActivity : public INetChkActivity {
 public:
  void SetActivityState(ActivityState eState) override { m_eState = eState; }
  ActivityState m_eState = kIdle;
};

// Thresholds 100/200/500 ms and 0/10/50 %; every text the engine shows is
// its own key unless the test sets another.
class KeyTextResources : public INetChkResources {
 public:
  KeyTextResources() {
    for (const char* szKey :
         {"Ntc_LagLoss_Good", "Ntc_LagLoss_Common", "Ntc_LagLoss_Bad", "Ntc_LagLoss_Overflow",
          "Ntc_NQ_Good", "Ntc_NQ_Common", "Ntc_NQ_Bad", "Ntc_NQ_Checking",
          "Ntc_Chk_Finish_PrgsInfo", "Ntc_Chk_Excption_OpenTargetFileFailed",
          "Ntc_Chk_Excption_SaveResultFailed"})
      m_mapMessages[szKey] = szKey;
  }

  const std::string& GetMessage(const std::string& strKey) const override {
    static const std::string s_strEmpty;
    auto it = m_mapMessages.find(strKey);
    return it == m_mapMessages.end() ? s_strEmpty : it->second;
  }
  const int* GetDelayThresholds() const override { return m_nDelay; }
  const int* GetLossThresholds() const override { return m_nLoss; }

  int m_nDelay[3] = {100, 200, 500};
  int m_nLoss[3] = {0, 10, 50};
  std::map<std::string, std::string> m_mapMessages;
};
