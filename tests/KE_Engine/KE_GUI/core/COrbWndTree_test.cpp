// Create and Destroy, z-order, the active chain and focus, showing and hiding.
#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "support/PlatformServices.h"

namespace orbtest {
namespace {

using ZOrderTest = GuiTest;

// Make places a child relative to its parent: b at (5, 6) under a at (10, 20) lands at left 15,
// top 26. The negative width and height are clamped to 0.
TEST_F(ZOrderTest, CreateStoresAbsolutePositionAndClampsSize) {
  ProbeWnd* a = Make("a", 10, 20, 100, 50);
  ProbeWnd* b = Make("b", 5, 6, -5, -1, a);
  EXPECT_EQ(10, a->GetRect().left);
  EXPECT_EQ(15, b->GetRect().left);
  EXPECT_EQ(26, b->GetRect().top);
  EXPECT_EQ(0, b->GetWidth());
  EXPECT_EQ(0, b->GetHeight());
  // Create on an already created window fails with -1.
  EXPECT_EQ(-1, b->Create("", 0, 0, 0, 1, 1, a)) << "second Create";
  ProbeWnd orphan;
  // A window needs a parent; Create with a null parent fails.
  EXPECT_EQ(-1, orphan.Create("", 0, 0, 0, 1, 1, nullptr));
  ProbeWnd uncreatedParent;
  // A parent that was never created is refused just like a missing one.
  EXPECT_EQ(-1, orphan.Create("", 0, 0, 0, 1, 1, &uncreatedParent));
}

// Order lists the root's children from top to bottom. A new root child goes to the top, but never
// above a WS_ORB_TOP_GROUP window: c, made after top, lands below it.
TEST_F(ZOrderTest, NewRootChildrenGoOnTopAndTopGroupStaysAbove) {
  Make("a", 0, 0, 10, 10);
  Make("b", 0, 0, 10, 10);
  EXPECT_EQ("b a", Order(root.get()));
  ProbeWnd* top = Make("top", 0, 0, 10, 10, nullptr, WS_ORB_TOP_GROUP);
  ProbeWnd* c = Make("c", 0, 0, 10, 10);
  EXPECT_EQ("top c b a", Order(root.get()));
  // c is already the highest window outside the top group, so bringing it up changes nothing.
  c->BringToTop();
  EXPECT_EQ("top c b a", Order(root.get()));
  ProbeWnd* a = static_cast<ProbeWnd*>(root->FindChild("a"));
  // a rises from the bottom only as far as the top group allows, ending just under top.
  a->BringToTop();
  EXPECT_EQ("top a c b", Order(root.get()));
  top->BringToTop(a);
  EXPECT_EQ("top a c b", Order(root.get())) << "onto its own next sibling: nothing";
}

// A WS_ORB_BOTTOM_GROUP window stays under a later plain window, even when it is brought to the
// top.
TEST_F(ZOrderTest, BottomGroupAndLayersLimitHowHighAWindowGoes) {
  ProbeWnd* bottom = Make("bottom", 0, 0, 10, 10, nullptr, WS_ORB_BOTTOM_GROUP);
  ProbeWnd* a = Make("a", 0, 0, 10, 10);
  EXPECT_EQ("a bottom", Order(root.get()));
  bottom->BringToTop();
  EXPECT_EQ("a bottom", Order(root.get()));
  ProbeWnd* high = Make("high", 0, 0, 10, 10);
  // With layer 200, high stays above a, although a is brought to the top after it.
  high->SetLayer(200);
  high->BringToTop();
  a->BringToTop();
  EXPECT_EQ("high a bottom", Order(root.get())) << "a lower layer stays below a higher one";
}

// A window left at the bottom with a higher layer would hold every lower
// window brought up later below it; a new layer takes its place at once.
TEST_F(ZOrderTest, ANewLayerTakesItsPlaceAtOnce) {
  // tip is hidden yet keeps its place in the order: b's BringToTop leaves it between b and a.
  ProbeWnd* a = Make("a", 0, 0, 10, 10);
  ProbeWnd* b = Make("b", 0, 0, 10, 10);
  ProbeWnd* tip = Make("tip", 0, 0, 10, 10);
  tip->ShowWnd(false);
  b->BringToTop();
  EXPECT_EQ("b tip a", Order(root.get()));
  // SetLayer reorders at once, without a BringToTop: layer 251 puts tip above every layer-0
  // window.
  tip->SetLayer(251);
  EXPECT_EQ("tip b a", Order(root.get()));
  a->BringToTop();
  EXPECT_EQ("tip a b", Order(root.get()));
  ProbeWnd* form = Make("form", 0, 0, 10, 10);
  // form at layer 200 goes below tip at 251 and above the layer-0 windows a and b.
  form->SetLayer(200);
  EXPECT_EQ("tip form a b", Order(root.get()));
  // Lowered to 0, tip goes to the top of the layer-0 windows, below form at 200.
  tip->SetLayer(0);
  EXPECT_EQ("form tip a b", Order(root.get())) << "lowered: the top of its new place";
  ProbeWnd* child = Make("child", 0, 0, 5, 5, a);
  const std::string strBefore = Order(root.get());
  child->SetLayer(300);
  EXPECT_EQ(strBefore, Order(root.get())) << "only the root's children are ordered by layer";
}

// Destroy unlinks the window and its children, clears the text and resets m_uID to 0xFFFFFFFF. The
// same object can then be created again, and the manager counts it as live.
TEST_F(ZOrderTest, DestroyUnlinksResetsAndAllowsCreatingAgain) {
  ProbeWnd* a = Make("a", 0, 0, 10, 10);
  ProbeWnd* child = Make("child", 0, 0, 5, 5, a);
  a->SetText("x");
  a->Destroy();
  EXPECT_EQ("", Order(root.get()));
  EXPECT_FALSE(a->IsCreated());
  EXPECT_FALSE(child->IsCreated());
  EXPECT_EQ("", std::string(a->GetText()));
  EXPECT_EQ(0xFFFFFFFFu, a->GetProperty().m_uID);
  EXPECT_EQ(0, a->Create("", 0, 1, 2, 3, 4, root.get()));
  EXPECT_TRUE(root->GetManager()->IsLiveWnd(a));
}

// The child is allocated with new and flagged m_bAutoDelete after its Create. The test never
// deletes it, so the parent's Destroy must.
TEST_F(ZOrderTest, AutoDeleteChildrenAreDeletedWithTheirParent) {
  ProbeWnd* a = Make("a", 0, 0, 10, 10);
  auto* pChild = new ProbeWnd(&journal);
  ASSERT_EQ(0, pChild->Create("", 0, 0, 0, 1, 1, a));
  pChild->GetProperty().m_bAutoDelete = 1;
  a->Destroy();  // a leak checker would report pChild otherwise
  // After the Destroy, a has no child left.
  EXPECT_EQ(nullptr, a->GetFirstChild());
}

// IsVisible takes the ancestors into account, while m_bVisible keeps the window's own flag. A
// hidden parent also makes its child report not enabled. Showing the parent again makes the child
// visible without touching the child itself.
TEST_F(ZOrderTest, HidingAParentHidesChildrenButKeepsTheirFlags) {
  ProbeWnd* a = Make("a", 0, 0, 10, 10);
  ProbeWnd* b = Make("b", 0, 0, 5, 5, a);
  a->ShowWnd(false);
  EXPECT_FALSE(b->IsVisible());
  EXPECT_TRUE(b->GetProperty().m_bVisible);
  EXPECT_FALSE(b->IsEnabled());
  a->ShowWnd(true);
  EXPECT_TRUE(b->IsVisible());
}

// The manager counts a window as a popup only while it both has WS_ORB_POPUP and is shown.
// Clearing either condition drops it, and restoring the condition brings it back.
TEST_F(ZOrderTest, PopupsFollowTheirVisibility) {
  ProbeWnd* pop = Make("pop", 0, 0, 10, 10, nullptr, WS_ORB_POPUP);
  COrbGUIManager* m = root->GetManager();
  EXPECT_EQ(pop, m->GetNewestPopup());
  pop->ShowWnd(false);
  EXPECT_FALSE(m->IsPopup(pop));
  pop->ShowWnd(true);
  EXPECT_TRUE(m->IsPopup(pop));
  pop->SetStyle(0);
  EXPECT_FALSE(m->IsPopup(pop));
  pop->SetStyle(WS_ORB_POPUP);
  EXPECT_TRUE(m->IsPopup(pop));
  // Destroying the only popup leaves the manager with no newest popup.
  pop->Destroy();
  EXPECT_EQ(nullptr, m->GetNewestPopup());
}

// The rects are {left, top, right, bottom} in absolute coordinates. Moving a from (10, 10) to (50,
// 60) shifts b by (40, 50): from (15, 15, 25, 25) to (55, 65, 65, 75).
TEST_F(ZOrderTest, SetWndRectMovesChildrenAlong) {
  ProbeWnd* a = Make("a", 10, 10, 100, 100);
  ProbeWnd* b = Make("b", 5, 5, 10, 10, a);
  a->SetWndRect({50, 60, 70, 90});
  EXPECT_EQ((OrbRect{50, 60, 70, 90}), a->GetRect());
  EXPECT_EQ((OrbRect{55, 65, 65, 75}), b->GetRect());
  // MoveTo keeps the size, and b again follows with its 5, 5 offset.
  a->MoveTo({0, 0});
  EXPECT_EQ((OrbRect{5, 5, 15, 15}), b->GetRect());
}

using RootTest = GuiTest;

// Below 1024 x 768, the root keeps 1024 x 768 and scales by request over default: 512 / 1024 =
// 0.5. Above the screen, the root takes the screen size and the scale is request over screen: 2 x
// screen gives 2.0.
TEST_F(RootTest, ResizeKeepsAtLeastTheDefaultSizeAndScalesBelowIt) {
  KORU_SKIP_WITHOUT(platform::Service::kWindow);  // the screen's size
  struct Case {
    int nWidth, nHeight;
    int nRootWidth, nRootHeight;
    float fScaleX, fScaleY;
  };
  const int nScreenW = root->GetScreenWidth();
  const int nScreenH = root->GetScreenHeight();
  const Case cases[] = {
      {512, 384, 1024, 768, 0.5f, 0.5f},
      {1024, 768, 1024, 768, 1.0f, 1.0f},
      {nScreenW * 2, nScreenH * 2, nScreenW, nScreenH, 2.0f, 2.0f},
  };
  for (const Case& c : cases) {
    root->Resize(c.nWidth, c.nHeight);
    EXPECT_EQ(c.nRootWidth, root->GetWidth()) << c.nWidth;
    EXPECT_EQ(c.nRootHeight, root->GetHeight()) << c.nHeight;
    EXPECT_FLOAT_EQ(c.fScaleX, root->GetManager()->GetScaleX()) << c.nWidth;
    EXPECT_FLOAT_EQ(c.fScaleY, root->GetManager()->GetScaleY()) << c.nHeight;
  }
}

// root.reset() destroys the whole tree. The windows, read afterwards, are no longer created and
// are unlinked from their parents.
TEST_F(RootTest, DeletingTheRootDestroysTheTree) {
  ProbeWnd* a = Make("a", 0, 0, 10, 10);
  ProbeWnd* b = Make("b", 0, 0, 10, 10, a);
  root.reset();
  EXPECT_FALSE(a->IsCreated());
  EXPECT_FALSE(b->IsCreated());
  EXPECT_EQ(nullptr, a->GetParent());
}

using FocusTest = GuiTest;

// A new root child and a child made under it both start active, because both are created on the
// active chain.
TEST_F(FocusTest, WindowsCreatedUnderTheActiveChainBecomeActive) {
  ProbeWnd* a = Make("a", 0, 0, 100, 100);
  ProbeWnd* a1 = Make("a1", 0, 0, 10, 10, a);
  EXPECT_TRUE(a->GetProperty().m_bActive);
  EXPECT_TRUE(a1->GetProperty().m_bActive);
  a->ShowWnd(false);
  // a is hidden at this point, so a2 is made off the chain and starts inactive.
  ProbeWnd* a2 = Make("a2", 0, 0, 10, 10, a);
  EXPECT_FALSE(a2->GetProperty().m_bActive) << "a hidden window is off the chain";
}

TEST_F(FocusTest, SetFocusKillsTheOldFocusAndMovesTheActiveChain) {
  ProbeWnd* a = Make("a", 0, 0, 100, 100);
  ProbeWnd* a1 = Make("a1", 0, 0, 10, 10, a);
  ProbeWnd* b = Make("b", 200, 0, 100, 100);
  // b is hidden while b1 is made, so b1 starts off the active chain. b is then shown again.
  b->ShowWnd(false);
  ProbeWnd* b1 = Make("b1", 0, 0, 10, 10, b);
  b->ShowWnd(true);
  COrbGUIManager* m = root->GetManager();
  a1->SetFocus();
  EXPECT_EQ(a1, m->GetFocus());
  journal.clear();
  b1->SetFocus();
  EXPECT_EQ(b1, m->GetFocus());
  // The old focus loses focus first. Then the chain is deactivated from a1 up to a, and b1 is
  // activated. b logs no activate entry, yet it ends active.
  const Journal expected{"killfocus a1", "deactivate a1", "deactivate a", "activate b1"};
  EXPECT_EQ(expected, journal);
  EXPECT_FALSE(a1->GetProperty().m_bActive);
  EXPECT_FALSE(a->GetProperty().m_bActive);
  EXPECT_TRUE(b->GetProperty().m_bActive);
  EXPECT_TRUE(b1->GetProperty().m_bActive);
  journal.clear();
  b1->SetFocus();
  EXPECT_TRUE(journal.empty()) << "focusing the focus does nothing";
}

// When the focused window is destroyed, its parent takes the focus.
TEST_F(FocusTest, DestroyingTheFocusPassesItToTheParent) {
  ProbeWnd* a = Make("a", 0, 0, 100, 100);
  ProbeWnd* a1 = Make("a1", 0, 0, 10, 10, a);
  a1->SetFocus();
  a1->Destroy();
  EXPECT_EQ(a, root->GetManager()->GetFocus());
}

}  // namespace
}  // namespace orbtest
