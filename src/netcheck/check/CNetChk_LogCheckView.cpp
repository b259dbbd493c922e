/*
 * Implements the check view as a log: each call becomes one info line under M_Logic, with enum
 * values written as their numbers.
 */
#include "netcheck/check/CNetChk_LogCheckView.h"

#include "KE_Kernal/misc/KEKernal_Log.h"

void CNetChk_LogCheckView::SetProgress(int nCurrent, int nTotal, NetChkProgressState eState) {
  // The state appears as its number: 0 stopped, 1 running, 2 finished.
  Log(WL_INFO, M_Logic, "检测窗口 进度 %d/%d 状态 %d", nCurrent, nTotal, static_cast<int>(eState));
}

void CNetChk_LogCheckView::SetCheckingInfo(const std::string& strText) {
  Log(WL_INFO, M_Logic, "检测窗口 正在检测：%s", strText.c_str());
}

void CNetChk_LogCheckView::SetContents(const std::string& strResult, const std::string& strLag,
                                       const std::string& strLoss,
                                       const std::string& strResultTip,
                                       const std::string& strLagTip,
                                       const std::string& strLossTip) {
  // All six texts share one line, split by "|", in argument order; rich-text markers such as "#r"
  // are logged as they are.
  Log(WL_INFO, M_Logic, "检测窗口 结果：%s | 延迟：%s | 丢包：%s | 提示：%s | %s | %s",
      strResult.c_str(), strLag.c_str(), strLoss.c_str(), strResultTip.c_str(),
      strLagTip.c_str(), strLossTip.c_str());
}

void CNetChk_LogCheckView::EnableUpload(bool bEnable) {
  Log(WL_INFO, M_Logic, "检测窗口 上传按钮%s", bEnable ? "可用" : "不可用");
}

void CNetChk_LogCheckView::ShowAdvice(NetChkResultCode eCode) {
  // Only the code's number is logged, not the advice text a window would pick for it.
  Log(WL_INFO, M_Logic, "检测窗口 检测结论 %d", static_cast<int>(eCode));
}
