#include "netcheck/windows/CNetChkShield.h"

#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/INetChkToolHost.h"

using OrbGui::COrbWnd;

namespace {
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The top of the tree the shield belongs to: the root.
const COrbWnd* RootOf(const COrbWnd* pWnd) {
  while (pWnd && pWnd->GetParent()) pWnd = pWnd->GetParent();
  return pWnd;
}
}  // namespace

void CNetChkShield::Cover(COrbWnd* pShield, const COrbWnd* pMainWnd) {
  if (!pShield) return;
  const COrbWnd* pUnder = pMainWnd ? pMainWnd : RootOf(pShield);
  pShield->SetWndRect(pUnder->GetRect());
  pShield->ShowWnd(true);
}

void CNetChkShield::DrawNow(COrbWnd& shield, const INetChkToolHost& host) {
  OrbGui::CImageSet* pSet = shield.GetImageSet({1, OrbGui::IMG_NORMAL});
  if (!pSet) return;
  const std::string& strFile = host.GetResources().GetMessage("PIC_STR_TIP_SHEILD");
  const OrbGui::OrbRectF rcSource{0.f, 0.f, static_cast<float>(shield.GetWidth()),
                                  static_cast<float>(shield.GetHeight())};
  pSet->SetPiece(0, strFile.c_str(), rcSource, 0, 0, kOpaqueWhite, 0);
  shield.DrawImageSet(*pSet);
  pSet->Clear();
}
