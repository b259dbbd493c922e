// What the upload's result display needs of the tool's message box. The
// message box window implements it.
#pragma once

#include <string>

class INetChk_MsgBoxView {
 public:
  virtual ~INetChk_MsgBoxView() = default;

  // Shows the box with a GBK text.
  virtual void ShowMsg(const std::string& strText) = 0;
};
