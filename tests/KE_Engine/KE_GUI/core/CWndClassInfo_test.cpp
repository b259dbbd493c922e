/*
 * Checks the window class registry. CWndClassInfo::Create builds a window from a registered name,
 * and that window reports the same name through GetClassName. IsKindOf follows the class chain. An
 * unknown name, a null name or a name in the wrong case gives null. Registering a taken name again
 * throws std::logic_error, and the first entry stays in place.
 */
#include "KE_GUI/core/CWndClassInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "KE_GUI/core/COrbMiddlewareWnd.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_GUI/core/COrbWnd.h"

namespace {

using namespace OrbGui;

TEST(WndClassRegistry, FactoriesBuildTheNamedClassAndKnowTheirChain) {
  struct Case {
    const char* szName;
    const char* szKindOf;
    bool bKind;
  };
  // IsKindOf holds for a class and its bases only: COrbRootWnd and COrbMiddlewareWnd are kinds of
  // COrbWnd, but the reverse is false, and COrbMiddlewareWnd is not a kind of COrbRootWnd.
  const Case cases[] = {
      {"COrbWnd", "COrbWnd", true},
      {"COrbWnd", "COrbRootWnd", false},
      {"COrbRootWnd", "COrbRootWnd", true},
      {"COrbRootWnd", "COrbWnd", true},
      {"COrbMiddlewareWnd", "COrbWnd", true},
      {"COrbMiddlewareWnd", "COrbRootWnd", false},
  };
  for (const Case& c : cases) {
    std::unique_ptr<COrbWnd> p(CWndClassInfo::Create(c.szName));
    ASSERT_TRUE(p) << c.szName;
    EXPECT_STREQ(c.szName, p->GetClassName());
    EXPECT_EQ(c.bKind, p->IsKindOf(c.szKindOf)) << c.szName << " kind of " << c.szKindOf;
  }
}

TEST(WndClassRegistry, UnknownNamesGiveNothing) {
  EXPECT_EQ(nullptr, CWndClassInfo::Create("CNoSuchWnd"));
  EXPECT_EQ(nullptr, CWndClassInfo::Create(nullptr));
  EXPECT_EQ(nullptr, CWndClassInfo::Find("corbwnd"));
}

TEST(WndClassRegistry, RegisteringANameTwiceThrows) {
  EXPECT_THROW(CWndClassInfo("COrbWnd", nullptr, nullptr), std::logic_error);
  EXPECT_EQ(&COrbWnd::s_ClassInfo, CWndClassInfo::Find("COrbWnd"));
}

}  // namespace
