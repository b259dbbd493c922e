/*
 * Keeps one process-wide registry of decoration types keyed by name, and each window looks up its
 * type in SetDecoration. The window rebuilds its normal image set through that type when it is
 * created and whenever SetWndRect changes its size, so the pieces match the current width and
 * height.
 */
#include "KE_GUI/controls/CDecorateWnd.h"

#include <map>

#include "KE_GUI/controls/CDecorateWndNine.h"
#include "KE_GUI/controls/CDecorateWndStrip.h"

namespace OrbGui {

ORB_IMPLEMENT_WND_CLASS(CDecorateWnd, OrbGui::COrbWnd)

namespace {

// A function-local static, so the map exists on first use whatever the static initialisation
// order.
std::map<std::string, std::unique_ptr<IDecorateWndType>>& Types() {
  static std::map<std::string, std::unique_ptr<IDecorateWndType>> s_map;
  return s_map;
}

void AddType(std::unique_ptr<IDecorateWndType> pType) {
  const std::string strName = pType->GetTypeName();
  // A second type with the same name replaces the first.
  Types()[strName] = std::move(pType);
}

}  // namespace

void CDecorateWnd::InitTemplates() {
  // A non-empty map means the types are already registered; this also makes the lazy call from
  // FindType cheap.
  if (!Types().empty()) return;
  AddType(std::make_unique<CDecorateWndStrip>(CDecorateWndStrip::KIND_ONE));
  AddType(std::make_unique<CDecorateWndStrip>(CDecorateWndStrip::KIND_HOR));
  AddType(std::make_unique<CDecorateWndStrip>(CDecorateWndStrip::KIND_VER));
  AddType(std::make_unique<CDecorateWndNine>());
}

const IDecorateWndType* CDecorateWnd::FindType(const std::string& strName) {
  InitTemplates();
  auto it = Types().find(strName);
  return it == Types().end() ? nullptr : it->second.get();
}

void CDecorateWnd::SetDecoration(const char* szType, const char* szImageBase) {
  m_strType = szType ? szType : "";
  m_strImageBase = szImageBase ? szImageBase : "";
  m_pType = FindType(m_strType);
  // Before creation only the choice is stored, and OnCreate builds it.
  if (IsCreated()) Rebuild();
}

void CDecorateWnd::Rebuild() {
  // An unknown type name leaves m_pType null and the image set untouched.
  if (m_pType) m_pType->BuildImageSet(m_Prop.m_ImageNormal, m_strImageBase, GetWidth(), GetHeight());
}

void CDecorateWnd::OnCreate() {
  COrbWnd::OnCreate();
  Rebuild();
}

void CDecorateWnd::SetWndRect(const OrbRect& rc, bool bFlag) {
  // Compared before the base call, which updates the stored width and height.
  const bool bResized = rc.Width() != m_Prop.m_nWidth || rc.Height() != m_Prop.m_nHeight;
  COrbWnd::SetWndRect(rc, bFlag);
  if (bResized) Rebuild();
}

}  // namespace OrbGui
