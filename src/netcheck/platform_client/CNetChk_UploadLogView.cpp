/*
 * Turns each view call into a log line instead of a window change; message box texts are logged at
 * warning level.
 */
#include "netcheck/platform_client/CNetChk_UploadLogView.h"

#include "KE_Kernal/misc/KEKernal_Log.h"

void CNetChk_UploadLogView::HideForm() { Log(WL_INFO, M_Logic, "上报窗口隐藏"); }

void CNetChk_UploadLogView::SetFormState(bool bUnlocked) {
  Log(WL_INFO, M_Logic, "上报窗口状态：%s", bUnlocked ? "按钮恢复" : "可编辑");
}

void CNetChk_UploadLogView::ShowMsg(const std::string& strText) {
  Log(WL_WARNING, M_Logic, "消息框显示：%s", strText.c_str());
}
