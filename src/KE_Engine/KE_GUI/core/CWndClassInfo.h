// The window class registry: every registered window class has one static
// CWndClassInfo (its name and its base's info). Constructing the info
// registers a factory under the name; the layout loader builds windows by
// class name through Create. A name registered twice throws.
#pragma once

#include <string>

namespace OrbGui {

class COrbWnd;

class CWndClassInfo {
 public:
  using Factory = COrbWnd* (*)();

  CWndClassInfo(const char* szName, const CWndClassInfo* pBase, Factory pfnFactory);

  const char* GetName() const { return m_szName; }
  const CWndClassInfo* GetBase() const { return m_pBase; }
  // True when szName is this class's name or one of its bases' names.
  bool IsKindOf(const char* szName) const;

  // A new, not yet created window of the registered class, or null when the
  // name is unknown.
  static COrbWnd* Create(const char* szName);
  static const CWndClassInfo* Find(const char* szName);

 private:
  const char* m_szName;
  const CWndClassInfo* m_pBase;
  Factory m_pfnFactory;
};

}  // namespace OrbGui

// In the class body of a registered window class (after `public:` or
// anywhere; it opens a public section).
#define ORB_DECLARE_WND_CLASS()                                   \
 public:                                                          \
  static const OrbGui::CWndClassInfo s_ClassInfo;                 \
  const char* GetClassName() const override;                      \
  bool IsKindOf(const char* szName) const override;

// In the class's .cpp, at namespace scope where the class name resolves:
// ORB_IMPLEMENT_WND_CLASS(COrbButton, OrbGui::COrbWnd). The name registered
// is the class name as written.
#define ORB_IMPLEMENT_WND_CLASS(Class, Base)                                           \
  const OrbGui::CWndClassInfo Class::s_ClassInfo(                                      \
      #Class, &Base::s_ClassInfo, []() -> OrbGui::COrbWnd* { return new Class(); });  \
  const char* Class::GetClassName() const { return s_ClassInfo.GetName(); }            \
  bool Class::IsKindOf(const char* szName) const { return s_ClassInfo.IsKindOf(szName); }
