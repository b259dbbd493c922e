// What the check engine shows while a run advances: the operations of the
// main check window that the engine calls. Texts are GBK.
#pragma once

#include <string>

class INetChkCheckView {
 public:
  virtual ~INetChkCheckView() = default;

  // nState: 0 stopped or failed, 1 running, 2 finished.
  virtual void SetProgress(int nCurrent, int nTotal, int nState) = 0;
  // The status line naming the item being checked.
  virtual void SetCheckingInfo(const std::string& strText) = 0;
  // The three result panes and their tips (rich text, "#r" breaks a line).
  virtual void SetContents(const std::string& strResult, const std::string& strLag,
                           const std::string& strLoss, const std::string& strResultTip,
                           const std::string& strLagTip, const std::string& strLossTip) = 0;
  // The after-run control (the upload button).
  virtual void EnableUpload(bool bEnable) = 0;
  // The verdict and repair advice of a result code 0-3.
  virtual void ShowAdvice(int nLevel) = 0;
};
