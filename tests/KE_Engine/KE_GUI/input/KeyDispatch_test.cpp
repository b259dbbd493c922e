// Scripted key sequences through the real root: keys to the focus, Alt keys,
// escape, hooks and pop-ups with key capture.
#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_GUI/core/COrbMiddlewareWnd.h"
#include "KE_GUI/input/COrbKeyMsgProc.h"
#include "KE_GUI/input/IOrbHook.h"

namespace orbtest {
namespace {

using namespace platform;
using KeyTest = GuiTest;

// Appends "hook <name> <message> <wParam>" to the journal and returns bConsume; the tests show
// that a true result stops the message before it reaches the focus window.
struct RecordingHook : IOrbHook {
  explicit RecordingHook(Journal* p, const char* szName, bool bConsume = false)
      : pJournal(p), strName(szName), bConsume(bConsume) {}
  bool OnHook(unsigned uMsg, uintptr_t wParam, intptr_t) override {
    pJournal->push_back("hook " + strName + " " + std::to_string(uMsg) + " " +
                        std::to_string(wParam));
    return bConsume;
  }
  Journal* pJournal;
  std::string strName;
  bool bConsume;
};

TEST_F(KeyTest, KeysAndCharactersGoToTheFocusWindow) {
  ProbeWnd* panel = Make("panel", 0, 0, 100, 100);
  ProbeWnd* field = Make("field", 0, 0, 50, 20, panel);
  field->SetFocus();
  journal.clear();
  Send(Msg::kKeyDown, 'A', 0);
  Send(Msg::kChar, 0xC4, 0);  // a GBK lead byte arrives as a negative char
  Send(Msg::kKeyUp, 'A', 0);
  // 0xC4 is 196 and as a signed char becomes 196 - 256 = -60.
  EXPECT_EQ((Journal{"keydown field 65", "char field -60", "keyup field 65"}), journal);
}

TEST_F(KeyTest, AltKeysBecomeEvents262And264ForTheParent) {
  ProbeWnd* panel = Make("panel", 0, 0, 100, 100);
  ProbeWnd* field = Make("field", 0, 0, 50, 20, panel);
  field->SetFocus();
  journal.clear();
  // 'X' is 88 and 0x20000000 is 536870912; the key-down gives 262 and 264 to the parent, and the
  // key-up gives 262 again.
  Send(Msg::kSysKeyDown, 'X', 0x20000000);
  Send(Msg::kSysKeyUp, 'X', 0x20000000);
  const Journal expected{"notify panel <- field 262 88,536870912",
                         "notify panel <- field 264 88,536870912",
                         "notify panel <- field 262 88,536870912"};
  EXPECT_EQ(expected, journal);
}

TEST_F(KeyTest, EscapeIsSwallowedWhileNotAllowed) {
  ProbeWnd* field = Make("field", 0, 0, 50, 20);
  field->SetFocus();
  journal.clear();
  // While escape is not allowed the key is dropped before it reaches the focus window.
  root->GetManager()->GetKeyMsgProc().SetEscapeAllowed(false);
  Send(Msg::kKeyDown, Vk::kEscape, 0);
  EXPECT_TRUE(journal.empty());
  root->GetManager()->GetKeyMsgProc().SetEscapeAllowed(true);
  Send(Msg::kKeyDown, Vk::kEscape, 0);
  EXPECT_EQ((Journal{"keydown field 27"}), journal);
}

TEST_F(KeyTest, DisabledFocusGetsNothing) {
  ProbeWnd* field = Make("field", 0, 0, 50, 20);
  field->SetFocus();
  field->SetEnable(false);
  journal.clear();
  Send(Msg::kKeyDown, 'A', 0);
  EXPECT_TRUE(journal.empty());
}

TEST_F(KeyTest, PreHooksSeeFirstAndFilterHooksMayConsume) {
  ProbeWnd* field = Make("field", 0, 0, 50, 20);
  field->SetFocus();
  RecordingHook pre(&journal, "pre");
  RecordingHook first(&journal, "first");
  RecordingHook eater(&journal, "eater", true);
  // The pre hook runs first, then the hook added at 308, then the consuming one, which keeps the
  // key-down from the field.
  field->RegisterHook(&pre, Msg::kKeyDown, false, true);
  field->RegisterHook(&eater, Msg::kKeyDown, true, true);
  field->RegisterHook(&first, Msg::kChar, true, false);  // below the lowest: runs first
  field->AddHookMsg(&first, Msg::kKeyDown, true);
  journal.clear();
  Send(Msg::kKeyDown, 'B', 0);
  EXPECT_EQ((Journal{"hook pre 256 66", "hook first 256 66", "hook eater 256 66"}), journal);
  // With the consuming hook gone the key reaches the field after both remaining hooks.
  field->UnRegisterHook(&eater, true);
  journal.clear();
  Send(Msg::kKeyDown, 'B', 0);
  EXPECT_EQ((Journal{"hook pre 256 66", "hook first 256 66", "keydown field 66"}), journal);
}

TEST_F(KeyTest, NullAndUnregisteredHooksAreRefused) {
  ProbeWnd* field = Make("field", 0, 0, 50, 20);
  RecordingHook stray(&journal, "stray", true);
  // Null hooks are ignored, and AddHookMsg on a hook never registered does nothing, so the
  // consuming stray hook never runs.
  field->RegisterHook(nullptr, Msg::kKeyDown, true, true);
  field->AddHookMsg(nullptr, Msg::kKeyDown, true);
  field->UnRegisterHook(nullptr, true);
  field->AddHookMsg(&stray, Msg::kKeyDown, true);
  field->SetFocus();
  journal.clear();
  Send(Msg::kKeyDown, 'C', 0);
  EXPECT_EQ((Journal{"keydown field 67"}), journal);
}

TEST_F(KeyTest, APopupWithKeyCaptureTakesKeysInsteadOfTheFocus) {
  ProbeWnd* field = Make("field", 0, 0, 50, 20);
  field->SetFocus();
  ProbeWnd* pop = Make("pop", 100, 100, 50, 50, nullptr, WS_ORB_POPUP);
  journal.clear();
  Send(Msg::kKeyDown, 'D', 0);
  // Without key capture the focus window and the pop-up both get the key, the focus window first.
  EXPECT_EQ((Journal{"keydown field 68", "keydown pop 68"}), journal);
  pop->SetKeyCapture(true);
  journal.clear();
  Send(Msg::kKeyDown, 'D', 0);
  EXPECT_EQ((Journal{"keydown pop 68"}), journal);
}

TEST_F(KeyTest, RootMsgProcRoutesByMessageNumber) {
  ProbeWnd* field = Make("field", 0, 0, 640, 520);
  field->SetFocus();
  journal.clear();
  EXPECT_EQ(0, Send(Msg::kChar, 'e', 0));
  // The wheel delta sits in the high 16 bits of wParam, so 120 << 16 is logged as "wheel 120".
  Send(Msg::kMouseWheel, 120u << 16, 0);
  EXPECT_EQ(0, Send(Msg::kPaint, 0, 0));
  EXPECT_EQ(1, Send(Msg::kSetCursor, 0, 0)) << "the GUI sets the cursor itself";
  EXPECT_EQ((Journal{"char field 101", "wheel 120 field 0,0"}), journal);
}

using NotifyTest = GuiTest;

TEST_F(NotifyTest, ShiftClickSends1284Before513) {
  ProbeWnd* box = Make("box", 0, 0, 100, 100);
  ProbeWnd* b = Make("b", 0, 0, 10, 10, box);
  b->NotifyParent(EV_CLICK, 3, 4);
  // 0x8000 in the shift state marks shift as held, so the same click now sends 1284 ahead of 513.
  s_nKeyShift = 0x8000;
  b->NotifyParent(EV_CLICK, 3, 4);
  const Journal expected{"notify box <- b 513 3,4", "notify box <- b 1284 3,4",
                         "notify box <- b 513 3,4"};
  EXPECT_EQ(expected, journal);
}

TEST_F(NotifyTest, HoverEventsNeedTheParentsFlagAndMiddlewarePassesEventsOn) {
  ProbeWnd* box = Make("box", 0, 0, 100, 100);
  COrbMiddlewareWnd mid;
  ASSERT_EQ(0, mid.Create("", 0, 0, 0, 100, 100, box));
  mid.SetName("mid");
  ProbeWnd* b = Make("b", 0, 0, 10, 10, &mid);
  journal.clear();
  // A hover event needs the hover flag on the window it reaches; the middleware passes events on
  // to its own parent, so only box's flag lets it through.
  b->NotifyParent(EV_HOVER, 1, 2);
  EXPECT_TRUE(journal.empty());
  mid.SetNotifyHover(true);
  b->NotifyParent(EV_HOVER, 1, 2);
  EXPECT_TRUE(journal.empty()) << "the middleware's parent has no hover flag";
  box->SetNotifyHover(true);
  b->NotifyParent(EV_HOVER, 1, 2);
  b->NotifyParent(EV_CLICK, 5, 6);
  EXPECT_EQ((Journal{"notify box <- b 519 1,2", "notify box <- b 513 5,6"}), journal);
  // The root has no parent, so NotifyParent returns 0 and nothing is logged.
  EXPECT_EQ(0, root->NotifyParent(EV_CLICK, 0, 0)) << "no parent, nothing happens";
}

}  // namespace
}  // namespace orbtest
