/*
 * Builds a window tree from a layout template held by the manager's layout store. Build creates
 * the top window while the root temporarily has its design rectangle. It then copies the record
 * fields and image pieces, creates the children depth-first, restores the root and places the top
 * window by its anchor bits. Init parameters and hit masks are applied only once the whole tree
 * exists, in creation order, and the loaded and done hooks of the top window come last.
 */
#include "KE_GUI/layout/COrbLayoutBuilder.h"

#include "KE_GUI/controls/CDecorateWnd.h"
#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/core/CWndClassInfo.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Layout/CLayoutEntry.h"
#include "KE_Layout/COrbLayoutStore.h"

namespace OrbGui {

namespace {

// Design areas wider or taller than 1024 x 768 that fill the root are laid
// out as 1024 x 768 areas centred on it.
const int DESIGN_WIDTH = 1024;
const int DESIGN_HEIGHT = 768;

}  // namespace

OrbRect COrbLayoutBuilder::PlaceByAnchor(const OrbRect& rcRoot, uint32_t uAnchor, int x, int y,
                                         int w, int h) {
  const int W = rcRoot.Width();
  const int H = rcRoot.Height();
  // Only the part of the root beyond the design size is shared out: with W = 1280, w0 = 1024 and
  // 256 spare pixels, while a root 800 wide gives w0 = 800 and nothing shifts.
  const int w0 = W >= DESIGN_WIDTH + 1 ? DESIGN_WIDTH : W;
  const int h0 = H >= DESIGN_HEIGHT + 1 ? DESIGN_HEIGHT : H;
  OrbRect rc;
  // Without a horizontal anchor the window is centred: 256 spare pixels move it right by 128.
  rc.left = rcRoot.left + x + ((uAnchor & (ANCHOR_LEFT | ANCHOR_RIGHT)) ? 0 : (W - w0) / 2);
  rc.top = rcRoot.top + y + ((uAnchor & (ANCHOR_TOP | ANCHOR_BOTTOM)) ? 0 : (H - h0) / 2);
  rc.right = rc.left + w;
  rc.bottom = rc.top + h;
  // A right anchor alone moves both edges by the spare width; left and right together keep the
  // left edge and stretch the window by it.
  if (uAnchor & ANCHOR_RIGHT) {
    rc.right += W - w0;
    if (!(uAnchor & ANCHOR_LEFT)) rc.left += W - w0;
  }
  if (uAnchor & ANCHOR_BOTTOM) {
    rc.bottom += H - h0;
    if (!(uAnchor & ANCHOR_TOP)) rc.top += H - h0;
  }
  return rc;
}

// Copies the template's anchor, the two text parameters, the extra text and the three sound names,
// then names the window and hands it the entry as its template.
void COrbLayoutBuilder::ApplyRecord(COrbWnd& wnd, const CLayoutEntry& entry, const char* szName) {
  CWndProperty& prop = wnd.GetProperty();
  prop.m_uAnchor = entry.m_uAnchor;
  wnd.SetTextParamA(entry.m_fTextParamA);
  wnd.SetTextParamB(entry.m_fTextParamB);
  prop.m_strExtraText = entry.m_strExtraText;
  for (int i = 0; i < 3; ++i) prop.m_strSoundNames[i] = entry.m_strSoundNames[i];
  wnd.SetName(szName);
  wnd.SetLayoutTemplate(&entry);
}

// Only direct children are checked, not deeper descendants.
bool COrbLayoutBuilder::HasDecorateChild(const CLayoutEntry& entry) {
  for (const CLayoutEntry& child : entry.m_vecChildren)
    if (child.IsDecorate()) return true;
  return false;
}

void COrbLayoutBuilder::ApplyParts(COrbWnd& wnd, const CLayoutEntry& entry,
                                   const CSizeOverride& size) {
  // A window framed by a decoration child and built at another size shows
  // its own pieces stretched to that size.
  const bool bStretch = size.IsSet() && HasDecorateChild(entry);
  COrbWnd* pParent = wnd.GetParent();
  for (size_t i = 0; i < entry.m_vecParts.size(); ++i) {
    // Part numbers start at 1. Part 1 is never repositioned; parts 2 and up are placed at the
    // template offset plus the parent's position, or (0, 0) without a parent.
    const int nPart = static_cast<int>(i) + 1;
    const CLayoutPart& part = entry.m_vecParts[i];
    if (nPart >= 2) {
      if (COrbWnd* pPart = wnd.GetPart(nPart)) {
        const int nLeft = (pParent ? pParent->GetProperty().m_nX : 0) + part.m_nX;
        const int nTop = (pParent ? pParent->GetProperty().m_nY : 0) + part.m_nY;
        pPart->SetWndRect({nLeft, nTop, nLeft + part.m_nWidth, nTop + part.m_nHeight});
      }
    }
    for (const CLayoutItem& item : part.m_vecItems) {
      // Text and edge colours are set for every item, but pieces only when the window has an image
      // set for that part and index.
      const ImageSetKey key{nPart, static_cast<int>(item.m_uSetIndex)};
      wnd.SetTextColour(key, item.m_uTextColour);
      wnd.SetEdgeColour(key, item.m_uEdgeColour);
      CImageSet* pSet = wnd.GetImageSet(key);
      if (!pSet) continue;
      // A fresh set replaces the old one whole, so no piece from an earlier application is kept.
      CImageSet set;
      for (size_t k = 0; k < item.m_vecPieces.size(); ++k) {
        const CLayoutPiece& piece = item.m_vecPieces[k];
        OrbRectF rcSource{static_cast<float>(piece.m_nSource[0]),
                          static_cast<float>(piece.m_nSource[1]),
                          static_cast<float>(piece.m_nSource[2]),
                          static_cast<float>(piece.m_nSource[3])};
        // When stretched, every piece's source becomes the full override size, e.g. 0, 0, 300, 200
        // for a 300 x 200 build.
        if (bStretch)
          rcSource = {0.f, 0.f, static_cast<float>(size.m_nWidth),
                      static_cast<float>(size.m_nHeight)};
        set.SetPiece(k, piece.m_strTexture.c_str(), rcSource, piece.m_nOffsetX, piece.m_nOffsetY,
                     piece.m_uColour, static_cast<int>(piece.m_uMode));
      }
      *pSet = std::move(set);
    }
  }
}

// The instance class wins when it is registered; otherwise the class name is used, and null
// results when neither is registered.
COrbWnd* COrbLayoutBuilder::Instantiate(const CLayoutEntry& child) {
  if (!child.m_strInstanceClass.empty())
    if (COrbWnd* pWnd = CWndClassInfo::Create(child.m_strInstanceClass.c_str())) return pWnd;
  return CWndClassInfo::Create(child.m_strClassName.c_str());
}

void COrbLayoutBuilder::CreateChildren(
    COrbWnd& wnd, const CLayoutEntry& entry, const CSizeOverride& size,
    std::vector<std::pair<COrbWnd*, const CLayoutEntry*>>& vecCreated) {
  for (const CLayoutEntry& child : entry.m_vecChildren) {
    COrbWnd* pChild = Instantiate(child);
    // An unregistered class is logged and skipped together with its whole subtree.
    if (!pChild) {
      Log(WL_WARNING, M_UI, "%s 未注册的窗口类：%s（%s）", "OrbGui::COrbWnd::CreateFromLayout",
          child.m_strClassName.c_str(), child.m_strChildName.c_str());
      continue;
    }
    int nWidth = child.m_nWidth, nHeight = child.m_nHeight;
    const bool bDecorate = child.IsDecorate();
    // A decoration child takes the override size and gets no parts of its own (ApplyParts is
    // skipped for it).
    if (bDecorate) {
      if (auto* pDecorate = dynamic_cast<CDecorateWnd*>(pChild))
        pDecorate->SetDecoration(child.m_strDecorateType.c_str(), child.m_strDecorateImage.c_str());
      if (size.IsSet()) {
        nWidth = size.m_nWidth;
        nHeight = size.m_nHeight;
      }
    }
    if (pChild->Create(child.m_strText.c_str(), child.m_uStyle, child.m_nX, child.m_nY, nWidth,
                       nHeight, &wnd, child.m_strFontName.c_str(),
                       static_cast<int>(child.m_uFontSize), child.m_uId) != 0) {
      // A child whose Create fails is deleted, and its subtree is not built.
      delete pChild;
      continue;
    }
    ApplyRecord(*pChild, child, child.m_strChildName.c_str());
    if (!bDecorate) ApplyParts(*pChild, child, CSizeOverride());
    pChild->GetProperty().m_bAutoDelete = 1;
    // The child is recorded before its own children are created, so vecCreated lists parents
    // before their descendants.
    vecCreated.emplace_back(pChild, &child);
    // The size override reaches only the first level: grandchildren are built at their template
    // sizes.
    CreateChildren(*pChild, child, CSizeOverride(), vecCreated);
  }
}

void COrbLayoutBuilder::ApplyHitMask(COrbWnd& wnd) {
  if (wnd.GetStyle() & WS_ORB_HIT_MASK) wnd.BuildHitMask();
}

int COrbLayoutBuilder::Build(COrbWnd& wnd, const char* szLayoutName, COrbWnd* pParent,
                             int nWidth, int nHeight, int x, int y) {
  // Fails before creating anything when the parent is missing or not yet created, or when no name
  // is given.
  if (!pParent || !pParent->IsCreated() || !szLayoutName) return -1;
  COrbGUIManager* pManager = pParent->GetManager();
  COrbLayoutStore* pStore = pManager->GetLayoutStore();
  const CLayoutEntry* pEntry = pStore ? pStore->GetLayout(szLayoutName) : nullptr;
  // The template must exist and its class must match the window being built.
  if (!pEntry || !wnd.IsKindOf(pEntry->m_strClassName.c_str())) return -1;

  // Template coordinates are design coordinates: the root takes its design
  // rectangle while the windows are created.
  COrbRootWnd* pRoot = pManager->GetRoot();
  const OrbRect rcRootNow = pRoot->GetRect();
  // From here on, each exit path puts the root back to rcRootNow.
  pRoot->SetWndRect(pRoot->GetDesignRect());

  CSizeOverride size;
  // Both values of a pair must be non-zero: x = 0 with y = 50 keeps the template's position.
  if (nWidth != 0 && nHeight != 0) size = {nWidth, nHeight};
  const int nW = size.IsSet() ? nWidth : pEntry->m_nWidth;
  const int nH = size.IsSet() ? nHeight : pEntry->m_nHeight;
  const bool bMove = x != 0 && y != 0;
  const int nX = bMove ? x : pEntry->m_nX;
  const int nY = bMove ? y : pEntry->m_nY;
  if (wnd.Create(pEntry->m_strText.c_str(), pEntry->m_uStyle, nX, nY, nW, nH, pParent,
                 pEntry->m_strFontName.c_str(), static_cast<int>(pEntry->m_uFontSize),
                 pEntry->m_uId) != 0) {
    pRoot->SetWndRect(rcRootNow);
    return -1;
  }
  ApplyRecord(wnd, *pEntry, szLayoutName);
  ApplyParts(wnd, *pEntry, size);
  std::vector<std::pair<COrbWnd*, const CLayoutEntry*>> vecCreated;
  CreateChildren(wnd, *pEntry, size, vecCreated);

  pRoot->SetWndRect(rcRootNow);
  // The top window is moved from design coordinates to the real root by PlaceByAnchor.
  wnd.SetWndRect(PlaceByAnchor(rcRootNow, pEntry->m_uAnchor, nX, nY, nW, nH));

  wnd.OnLayoutParam(pEntry->m_strInitParam.c_str());
  wnd.GetProperty().m_bAutoDelete = 1;
  // Init parameters run only after every window of the tree exists, so a handler can reach its
  // siblings and children.
  for (auto& created : vecCreated) {
    created.first->OnLayoutParam(created.second->m_strInitParam.c_str());
    ApplyHitMask(*created.first);
  }
  // The top window's hit mask is built between its loaded and done hooks, after all its children's
  // masks.
  wnd.OnLayoutLoaded();
  ApplyHitMask(wnd);
  wnd.OnLayoutDone();
  return 0;
}

}  // namespace OrbGui
