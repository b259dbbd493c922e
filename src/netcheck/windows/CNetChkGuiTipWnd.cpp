/*
 * Builds the tip window from the "ItemPopoWnd" layout through the shared tooltip base.
 */
#include "netcheck/windows/CNetChkGuiTipWnd.h"

CNetChkGuiTipWnd::CNetChkGuiTipWnd(INetChkToolHost& host, OrbGui::COrbWnd& root)
    : CNetChkTooltipWnd(host, root, kLayout) {}

CNetChkGuiTipWnd::~CNetChkGuiTipWnd() = default;
