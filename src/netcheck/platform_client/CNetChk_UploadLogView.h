// The upload's result display while the report window and the message box do
// not exist: no form is ever visible, and the text the message box would show
// is written to the log so an upload can be followed there.
#pragma once

#include "netcheck/platform_client/INetChk_CommitFormView.h"
#include "netcheck/platform_client/INetChk_MsgBoxView.h"

class CNetChk_UploadLogView : public INetChk_CommitFormView, public INetChk_MsgBoxView {
 public:
  bool IsFormVisible() const override { return false; }
  void HideForm() override;
  void SetFormState(bool bUnlocked) override;
  void ShowMsg(const std::string& strText) override;
};
