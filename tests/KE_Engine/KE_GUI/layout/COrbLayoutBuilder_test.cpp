/*
 * Tests the layout builder in two parts. One part places a 1024 x 768 design area on a larger root
 * by anchor. The other builds windows from layout text that the fixture writes: the main window's
 * properties, the order children are created in, skipped unregistered classes, instance-class
 * swaps, hook order, refusals, size and position overrides, and scroll-bar parts. Each test writes
 * four layouts and makes a 1280 x 1024 root first. A registered hook class logs to one shared
 * list, which setup clears, so the hook order across all windows can be checked.
 */
#include "KE_GUI/layout/COrbLayoutBuilder.h"

#include <gtest/gtest.h>

#include "KE_Engine/KE_GUI/layout/LayoutRootFixture.h"
#include "KE_GUI/controls/COrbScrollBar.h"
#include "KE_Layout/CLayoutEntry.h"

namespace {

using namespace OrbGui;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A registered class that notes the layout hooks, in order, for all windows.
std::vector<std::string>& HookLog() {
  // A function-local static, so every hook window in every test shares one list; SetUp clears it.
  static std::vector<std::string> s_vec;
  return s_vec;
}

class CTestLayoutHooks : public COrbWnd {
  ORB_DECLARE_WND_CLASS()
 public:
  void OnLayoutParam(const char* sz) override { HookLog().push_back(GetName() + " param " + sz); }
  void OnLayoutLoaded() override { HookLog().push_back(GetName() + " loaded"); }
  void OnLayoutDone() override { HookLog().push_back(GetName() + " done"); }
};
ORB_IMPLEMENT_WND_CLASS(CTestLayoutHooks, OrbGui::COrbWnd)

struct AnchorCase {
  uint32_t uAnchor;
  OrbRect rcExpected;
};

TEST(LayoutAnchors, PlaceTheDesignAreaOnTheRoot) {
  // A 100 x 50 window at (10, 20) of the 1024 x 768 design, on a 1280 x 1024 root.
  const OrbRect rcRoot{0, 0, 1280, 1024};
  // The root is 256 wider and taller than the design, and centring adds half of that: 10 + 128 =
  // 138 and 20 + 128 = 148.
  const std::vector<AnchorCase> vecCases = {
      {0, {138, 148, 238, 198}},              // centred: offset (128, 128)
      {ANCHOR_LEFT, {10, 148, 110, 198}},     // left edge kept
      {ANCHOR_RIGHT, {266, 148, 366, 198}},   // moved 256 to the right
      {ANCHOR_LEFT | ANCHOR_RIGHT, {10, 148, 366, 198}},  // widened by 256
      {ANCHOR_TOP, {138, 20, 238, 70}},
      {ANCHOR_BOTTOM, {138, 276, 238, 326}},  // moved 256 down
      {ANCHOR_TOP | ANCHOR_BOTTOM, {138, 20, 238, 326}},
  };
  // Streaming the anchor names the failing case.
  for (const AnchorCase& c : vecCases)
    EXPECT_EQ(c.rcExpected, COrbLayoutBuilder::PlaceByAnchor(rcRoot, c.uAnchor, 10, 20, 100, 50))
        << c.uAnchor;
  // A root no larger than the design leaves the design position as it is.
  EXPECT_EQ((OrbRect{15, 25, 115, 75}),
            COrbLayoutBuilder::PlaceByAnchor({5, 5, 640, 520}, 0, 10, 20, 100, 50));
  EXPECT_EQ((OrbRect{15, 25, 115, 75}),
            COrbLayoutBuilder::PlaceByAnchor({5, 5, 640, 520}, ANCHOR_RIGHT | ANCHOR_BOTTOM, 10,
                                             20, 100, 50));
}

const char* const MAIN = u8R"(layout "Main"
class "COrbWnd"
text "主窗口"
style 0x04000000
rect 10 20 300 200
id 9
textparam 2 3
extratext "extra"
initparam "main-init"
sounds "p.wav" "s.wav" "h.wav"
child "beta"
  class "CTestLayoutHooks"
  rect 5 5 50 20
  initparam "beta-init"
end
child "alpha"
  class "CTestLayoutHooks"
  rect 1 2 60 30
  initparam "alpha-init"
end
child "ghost"
  class "CNoSuchClass"
  rect 0 0 10 10
end
child "swap"
  class "COrbWnd"
  instanceclass "CTestLayoutHooks"
  rect 0 0 10 10
end
child "mid"
  class "COrbMiddlewareWnd"
  rect 100 100 80 80
  child "inner"
    class "COrbButton"
    rect 10 10 20 20
  end
end
)";

const char* const FRAMED = u8R"(layout "Framed"
class "COrbWnd"
rect 0 0 200 100
part
  item 2
    piece "none.tga" source 0 0 200 100
  end
end
child "frame"
  class "CDecorateWnd"
  rect 0 0 200 100
  decorate "nine" "interface/none/"
end
)";

const char* const SCROLL = u8R"(layout "Scroll"
class "COrbWnd"
rect 0 0 200 200
child "bar"
  class "COrbScrollBar"
  rect 100 10 16 120
  part
  end
  part 100 10 16 20
    item 2 text 0xFF00FF00
    end
  end
  part 100 110 16 20
  end
  part 100 30 16 30
  end
end
)";

class LayoutBuildTest : public LayoutRootFixture {
 protected:
  void SetUp() override {
    LayoutRootFixture::SetUp();
    HookLog().clear();
    // The fourth layout is a button template, used by the class-mismatch refusal below.
    WriteLayouts({MAIN, FRAMED, SCROLL, "layout \"Button\"\nclass \"COrbButton\"\nrect 0 0 1 1\n"});
    MakeRoot(1280, 1024);
  }
};

TEST_F(LayoutBuildTest, BuildsTheWindowItsChildrenAndPlacesItOnTheRoot) {
  CaptureStderr();
  orbtest::ProbeWnd* pMain = Build("Main");
  GetCapturedStderr();
  ASSERT_NE(nullptr, pMain);
  const CWndProperty& prop = pMain->GetProperty();
  EXPECT_EQ("Main", pMain->GetName());
  EXPECT_STREQ("主窗口", pMain->GetText());
  EXPECT_EQ(0x04000000u, pMain->GetStyle());
  EXPECT_EQ(9u, prop.m_uID);
  EXPECT_EQ(2.f, pMain->GetTextParamA());
  EXPECT_EQ(3.f, pMain->GetTextParamB());
  EXPECT_EQ("extra", prop.m_strExtraText);
  EXPECT_EQ("h.wav", prop.m_strSoundNames[SOUND_HIDE]);
  EXPECT_EQ(1, prop.m_bAutoDelete);
  ASSERT_NE(nullptr, pMain->GetLayoutTemplate());
  EXPECT_EQ("COrbWnd", pMain->GetLayoutTemplate()->m_strClassName);
  // The 1024 x 768 design is centred on the 1280 x 1024 root.
  EXPECT_EQ((OrbRect{138, 148, 438, 348}), pMain->GetRect());

  // Created in name order, the first at the bottom; the unregistered class
  // is skipped; the instance class replaces the class when registered.
  EXPECT_EQ("swap mid beta alpha", Order(pMain));
  COrbWnd* pAlpha = pMain->FindChild("alpha");
  ASSERT_NE(nullptr, pAlpha);
  // Alpha's rect (1, 2, 60 x 30) is offset by Main at (138, 148): (139, 150) to (199, 180).
  EXPECT_EQ((OrbRect{139, 150, 199, 180}), pAlpha->GetRect());
  EXPECT_EQ(1, pAlpha->GetProperty().m_bAutoDelete);
  // The swap child is declared as COrbWnd but is created as its registered instance class.
  EXPECT_STREQ("CTestLayoutHooks", pMain->FindChild("swap")->GetClassName());
  COrbWnd* pMid = pMain->FindChild("mid");
  ASSERT_NE(nullptr, pMid);
  COrbWnd* pInner = pMid->FindChild("inner");
  ASSERT_NE(nullptr, pInner);
  // Inner adds Main (138, 148), mid (100, 100) and its own (10, 10): (248, 258) to (268, 278).
  EXPECT_EQ((OrbRect{248, 258, 268, 278}), pInner->GetRect());
}

TEST_F(LayoutBuildTest, HooksRunAfterTheWholeLayoutIsBuilt) {
  CTestLayoutHooks wnd;
  CaptureStderr();
  // CreateFromLayout returns 0 on success. Only the window created here gets loaded and done,
  // while each hook child gets its parameter; swap's is empty since it has none.
  ASSERT_EQ(0, wnd.CreateFromLayout("Main", root.get()));
  GetCapturedStderr();
  // The window's parameter first, then the children's in creation order,
  // then loaded and done.
  EXPECT_EQ((std::vector<std::string>{"Main param main-init", "alpha param alpha-init",
                                      "beta param beta-init", "swap param ", "Main loaded",
                                      "Main done"}),
            HookLog());
  wnd.Destroy();
}

TEST_F(LayoutBuildTest, AMiddlewareGrandchildReportsToTheWindowWithItsOwnName) {
  CaptureStderr();
  orbtest::ProbeWnd* pMain = Build("Main");
  GetCapturedStderr();
  ASSERT_NE(nullptr, pMain);
  journal.clear();
  // (250, 260) is inside inner, and the events go straight to Main under inner's name, passing
  // over mid, with the position unchanged.
  Mouse(platform::Msg::kLButtonDown, 250, 260);
  Mouse(platform::Msg::kLButtonUp, 250, 260);
  EXPECT_EQ((orbtest::Journal{"notify Main <- inner 516 250,260", "notify Main <- inner 513 250,260"}),
            journal);
}

TEST_F(LayoutBuildTest, RefusesWithoutParentTemplateOrMatchingClass) {
  COrbWnd loose;
  // Refused cases are a null parent, a parent not created, a missing template, and a template
  // whose class the window is not; each returns -1.
  EXPECT_EQ(-1, loose.CreateFromLayout("Main", nullptr));
  COrbWnd uncreated;
  EXPECT_EQ(-1, loose.CreateFromLayout("Main", &uncreated));
  EXPECT_EQ(-1, loose.CreateFromLayout("Missing", root.get()));
  // The template is a button; a plain window is not one.
  EXPECT_EQ(-1, loose.CreateFromLayout("Button", root.get()));
  EXPECT_FALSE(loose.IsCreated());
  // The root's design rect and rect are both the same after the refused builds.
  EXPECT_EQ(root->GetDesignRect(), (OrbRect{0, 0, 1280, 1024}));
  EXPECT_EQ((OrbRect{0, 0, 1280, 1024}), root->GetRect()) << "root restored";
}

TEST_F(LayoutBuildTest, SizeOverrideResizesTheDecorationChildAndStretchesPieces) {
  CaptureStderr();  // the pictures cannot be had here
  // A size override resizes the window, its decoration child and the piece's source rect to 500 x
  // 400.
  orbtest::ProbeWnd* pFramed = Build("Framed", 500, 400);
  GetCapturedStderr();
  ASSERT_NE(nullptr, pFramed);
  EXPECT_EQ(500, pFramed->GetWidth());
  EXPECT_EQ(400, pFramed->GetHeight());
  COrbWnd* pFrame = pFramed->FindChild("frame");
  ASSERT_NE(nullptr, pFrame);
  EXPECT_EQ(500, pFrame->GetWidth());
  EXPECT_EQ(400, pFrame->GetHeight());
  CImageSet* pNormal = pFramed->GetImageSet({1, IMG_NORMAL});
  ASSERT_EQ(1u, pNormal->m_vecPieces.size());
  EXPECT_EQ(500.f, pNormal->m_vecPieces[0].m_rcSource.right);
  EXPECT_EQ(400.f, pNormal->m_vecPieces[0].m_rcSource.bottom);

  // A position override moves the design position.
  CaptureStderr();
  // A position override of (30, 40) is centred like the design position: 30 + 128 = 158 and 40 +
  // 128 = 168, with the 200 x 100 size kept.
  orbtest::ProbeWnd* pMoved = Build("Framed", 0, 0, 30, 40);
  GetCapturedStderr();
  ASSERT_NE(nullptr, pMoved);
  EXPECT_EQ((OrbRect{158, 168, 358, 268}), pMoved->GetRect());
}

TEST_F(LayoutBuildTest, PartsPlaceTheSubWindowsOfAScrollBar) {
  orbtest::ProbeWnd* pWnd = Build("Scroll");
  ASSERT_NE(nullptr, pWnd);
  auto* pBar = dynamic_cast<COrbScrollBar*>(pWnd->FindChild("bar"));
  ASSERT_NE(nullptr, pBar);
  // The part rects are in the layout's coordinates, so the buttons are checked against the built
  // window's origin.
  const int x0 = pWnd->GetRect().left, y0 = pWnd->GetRect().top;
  EXPECT_EQ((OrbRect{x0 + 100, y0 + 10, x0 + 116, y0 + 30}), pBar->GetUpButton()->GetRect());
  EXPECT_EQ((OrbRect{x0 + 100, y0 + 110, x0 + 116, y0 + 130}), pBar->GetDownButton()->GetRect());
  EXPECT_EQ(0xFF00FF00u, pBar->GetUpButton()->GetTextColour({1, IMG_NORMAL}));
}

}  // namespace
