// What the check engine shows while a run advances: the operations of the
// main check window that the engine calls. Texts are GBK.
#pragma once

#include <string>

// The state SetProgress shows.
enum NetChkProgressState : int {
  kProgressStopped = 0,  // stopped or failed
  kProgressRunning = 1,
  kProgressFinished = 2,
};

// The result code of a run, from which the window picks its check-result and
// repair-advice texts.
enum NetChkResultCode : int {
  kResultGood = 0,        // parallel: group A again, good or fair; old: good
  kResultGroupAPoor = 1,  // parallel: group A again, graded poor
  kResultFair = 2,        // parallel: group B ran, no slot poor; old: fair
  kResultPoor = 3,        // parallel: group B ran, a slot poor; old: poor
};

class INetChkCheckView {
 public:
  virtual ~INetChkCheckView() = default;

  virtual void SetProgress(int nCurrent, int nTotal, NetChkProgressState eState) = 0;
  // The status line naming the item being checked.
  virtual void SetCheckingInfo(const std::string& strText) = 0;
  // The three result panes and their tips (rich text, "#r" breaks a line).
  virtual void SetContents(const std::string& strResult, const std::string& strLag,
                           const std::string& strLoss, const std::string& strResultTip,
                           const std::string& strLagTip, const std::string& strLossTip) = 0;
  // The after-run control (the upload button).
  virtual void EnableUpload(bool bEnable) = 0;
  // The verdict and repair advice of a result code.
  virtual void ShowAdvice(NetChkResultCode eCode) = 0;
};
