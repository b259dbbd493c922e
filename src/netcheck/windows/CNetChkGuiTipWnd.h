// The GUI manager's tip window: the hovered window's tip text, in the
// tool's tooltip frame.
#pragma once

#include "netcheck/windows/CNetChkTooltipWnd.h"

class CNetChkGuiTipWnd : public CNetChkTooltipWnd {
 public:
  static constexpr const char* kLayout = "ItemPopoWnd";

  CNetChkGuiTipWnd(INetChkToolHost& host, OrbGui::COrbWnd& root);
  ~CNetChkGuiTipWnd() override;
};
