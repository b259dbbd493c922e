// The check view used while no window shows the run: every call becomes a
// log line (M_Logic), so a run can be followed in the log.
#pragma once

#include "netcheck/check/INetChkCheckView.h"

class CNetChk_LogCheckView : public INetChkCheckView {
 public:
  void SetProgress(int nCurrent, int nTotal, NetChkProgressState eState) override;
  void SetCheckingInfo(const std::string& strText) override;
  void SetContents(const std::string& strResult, const std::string& strLag,
                   const std::string& strLoss, const std::string& strResultTip,
                   const std::string& strLagTip, const std::string& strLossTip) override;
  void EnableUpload(bool bEnable) override;
  void ShowAdvice(NetChkResultCode eCode) override;
};
