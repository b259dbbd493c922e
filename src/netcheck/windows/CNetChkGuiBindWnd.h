// The GUI manager's bind window: the extra text shown beside the tip window, in the
// tool's tooltip frame.
#pragma once

#include "netcheck/windows/CNetChkTooltipWnd.h"

class CNetChkGuiBindWnd : public CNetChkTooltipWnd {
 public:
  static constexpr const char* kLayout = "ItemPopoWnd";

  CNetChkGuiBindWnd(INetChkToolHost& host, OrbGui::COrbWnd& root);
  ~CNetChkGuiBindWnd() override;
};
