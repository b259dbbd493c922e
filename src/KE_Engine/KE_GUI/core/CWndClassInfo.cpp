/*
 * Keeps one process-wide map from class name to the static info record, and each record adds
 * itself when it is constructed. Find looks a name up, and Create calls the found record's
 * factory. IsKindOf walks the base chain comparing names.
 */
#include "KE_GUI/core/CWndClassInfo.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

namespace OrbGui {

namespace {

// Created on first registration, so registrations from any translation unit's
// static initialisation find it ready.
std::map<std::string, const CWndClassInfo*>& Registry() {
  static std::map<std::string, const CWndClassInfo*> s_Map;
  return s_Map;
}

}  // namespace

CWndClassInfo::CWndClassInfo(const char* szName, const CWndClassInfo* pBase, Factory pfnFactory)
    : m_szName(szName), m_pBase(pBase), m_pfnFactory(pfnFactory) {
  // emplace fails on a duplicate name, which keeps the first record and throws.
  if (!Registry().emplace(szName, this).second)
    throw std::logic_error(std::string("window class registered twice: ") + szName);
}

bool CWndClassInfo::IsKindOf(const char* szName) const {
  if (!szName) return false;
  // Names are compared by content, walking up to a null base, so a class's own name also matches.
  for (const CWndClassInfo* p = this; p; p = p->m_pBase)
    if (std::strcmp(p->m_szName, szName) == 0) return true;
  return false;
}

const CWndClassInfo* CWndClassInfo::Find(const char* szName) {
  if (!szName) return nullptr;
  auto it = Registry().find(szName);
  return it == Registry().end() ? nullptr : it->second;
}

COrbWnd* CWndClassInfo::Create(const char* szName) {
  const CWndClassInfo* pInfo = Find(szName);
  // Returns null for an unknown name or for a record registered with a null factory.
  return pInfo && pInfo->m_pfnFactory ? pInfo->m_pfnFactory() : nullptr;
}

}  // namespace OrbGui
