/*
 * Places and draws the shield. Cover sizes it to the main window, or to the root, and shows it.
 * DrawNow, called by the owner each frame, puts the shield picture into the shield's image set,
 * draws it and empties the set again.
 */
#include "netcheck/windows/CNetChkShield.h"

#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/CNetChkPicture.h"
#include "netcheck/windows/INetChkToolHost.h"

using OrbGui::COrbWnd;

namespace {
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
  // Loading the file into m_KeepLoaded first keeps the picture held after the set is cleared
  // below.
  m_KeepLoaded.SetTexture(strFile);
  const OrbGui::OrbRectF rcSource{0.f, 0.f, static_cast<float>(shield.GetWidth()),
                                  static_cast<float>(shield.GetHeight())};
  CNetChkPicture::SetPiece(*pSet, 0, strFile, rcSource);
  shield.DrawImageSet(*pSet);
  pSet->Clear();
}
