/*
 * Builds the bind window from the "ItemPopoWnd" layout through the shared tooltip base.
 */
#include "netcheck/windows/CNetChkGuiBindWnd.h"

CNetChkGuiBindWnd::CNetChkGuiBindWnd(INetChkToolHost& host, OrbGui::COrbWnd& root)
    : CNetChkTooltipWnd(host, root, kLayout) {}

CNetChkGuiBindWnd::~CNetChkGuiBindWnd() = default;
