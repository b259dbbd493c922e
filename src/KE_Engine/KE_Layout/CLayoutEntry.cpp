/*
 * Class-name tests and sorted child lookup for a layout template. FindChild and AddChild both
 * binary-search m_vecChildren with the same name comparison, so the byte-wise name order that
 * FindChild relies on holds only while every child is added through AddChild.
 */
#include "KE_Layout/CLayoutEntry.h"

#include <algorithm>

namespace OrbGui {

const char* const LAYOUT_CLASS_DECORATE = "CDecorateWnd";
const char* const LAYOUT_CLASS_MIDDLEWARE = "COrbMiddlewareWnd";

bool CLayoutEntry::IsDecorate() const { return m_strClassName == LAYOUT_CLASS_DECORATE; }

bool CLayoutEntry::IsMiddleware() const { return m_strClassName == LAYOUT_CLASS_MIDDLEWARE; }

// Compares an entry's child name with a bare name, so std::lower_bound can search by name without
// building a temporary entry.
static bool ChildNameLess(const CLayoutEntry& a, const std::string& strName) {
  return a.m_strChildName < strName;
}

const CLayoutEntry* CLayoutEntry::FindChild(const std::string& strName) const {
  auto it = std::lower_bound(m_vecChildren.begin(), m_vecChildren.end(), strName, ChildNameLess);
  return it != m_vecChildren.end() && it->m_strChildName == strName ? &*it : nullptr;
}

CLayoutEntry& CLayoutEntry::AddChild(CLayoutEntry&& child) {
  auto it = std::lower_bound(m_vecChildren.begin(), m_vecChildren.end(), child.m_strChildName,
                             ChildNameLess);
  // lower_bound gives the first name not less than the new one; an equal name is overwritten in
  // place, which keeps names unique and the order intact.
  if (it != m_vecChildren.end() && it->m_strChildName == child.m_strChildName) {
    *it = std::move(child);
    return *it;
  }
  return *m_vecChildren.insert(it, std::move(child));
}

}  // namespace OrbGui
