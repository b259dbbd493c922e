// What the upload's result display needs of the tool's message box. The
// message box window implements it.
#pragma once

#include <string>

class INetChk_MsgBoxView {
 public:
  virtual ~INetChk_MsgBoxView() = default;

  // How the box looks: an information mark for what went well, a warning
  // mark for what did not, so a failure does not look like a success.
  enum class Look { kInformation, kWarning };

  // Shows the box with a GBK text in the given look.
  virtual void ShowMsg(const std::string& strText, Look eLook) = 0;
  void ShowMsg(const std::string& strText) { ShowMsg(strText, Look::kInformation); }
};
