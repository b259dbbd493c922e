/*
 * Tests the edit window against a GUI fixture. Each test starts with a 640 x 520 parent and a 200
 * x 30 clipboard-enabled edit at (100, 100), with the queue drained and the recorded input-method
 * calls cleared. Each test ends by destroying the edit and draining again. Input is sent to the
 * root as character messages, and a double-byte character's trail byte is left in the queue for
 * the edit to take. Checks read parent notifications from the journal by prefix, and read the
 * input-method switches from the handler's record.
 */
#include "KE_GUI/edit/COrbEdit.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_GUI/core/CWndClassInfo.h"
#include "platform/clipboard.h"
#include "platform/sdl/window_sdl.h"

using namespace OrbGui;

namespace {

class EditWndTest : public orbtest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    parent = Make("parent", 0, 0, 640, 520);
    ASSERT_EQ(0, edit.Create("", ES_ORB_CLIPBOARD, 100, 100, 200, 30, parent, "宋体", 12));
    edit.SetName("edit");
    DrainQueue();
    handler.calls.clear();  // the creation sounds
  }
  void TearDown() override {
    edit.Destroy();
    DrainQueue();
    GuiTest::TearDown();
  }
  // Messages left in the thread queue by one test must not reach the next.
  static void DrainQueue() {
    platform::MSG msg;
    // Each call with kRemove takes one message, so the empty loop body ends once the queue is
    // empty.
    while (platform::PeekMsg(&msg, nullptr, 0, 0, platform::Pm::kRemove)) {
    }
  }
  // Types GBK text the way the window delivers it: a WM_CHAR per byte, the
  // trail byte of a double-byte character waiting in the queue.
  void Type(const std::string& gbk) {
    for (size_t i = 0; i < gbk.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(gbk[i]);
      // The trail byte is posted before its lead byte is sent, so the edit finds it waiting; "中"
      // is two bytes, giving one post and one send. A lead byte at the end of the string has no
      // trail and is sent alone.
      if (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size())
        platform::PostMsg(nullptr, platform::Msg::kChar, static_cast<unsigned char>(gbk[++i]), 1);
      Send(platform::Msg::kChar, c, 1);
    }
  }
  // Returns the journal lines that start with the prefix, in journal order; compare(0, n, prefix)
  // is the starts-with test.
  std::vector<std::string> Notes(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& s : journal)
      if (s.compare(0, prefix.size(), prefix) == 0) out.push_back(s);
    return out;
  }

  orbtest::ProbeWnd* parent = nullptr;
  COrbEdit edit;
};

TEST(EditWndClass, IsRegistered) {
  COrbWnd* pWnd = CWndClassInfo::Create("COrbEdit");
  ASSERT_NE(pWnd, nullptr);
  EXPECT_TRUE(pWnd->IsKindOf("COrbWnd"));
  delete pWnd;
}

TEST_F(EditWndTest, PressTakesFocusAndSwitchesTheInputMethod) {
  // With focus notification on, gaining and then losing focus should give exactly one 896 and one
  // 897 event, and the input method is switched on and then off.
  edit.SetNotifyFocus(true);
  Mouse(platform::Msg::kLButtonDown, 110, 110);
  EXPECT_TRUE(edit.HasFocus());
  parent->SetFocus();
  EXPECT_EQ(Notes("notify parent <- edit 896").size(), 1u);
  EXPECT_EQ(Notes("notify parent <- edit 897").size(), 1u);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"ime on", "ime off"}));
}

TEST_F(EditWndTest, TypedChineseAndTrailBytesFromTheQueue) {
  edit.SetFocus();
  Type("ab中文");
  EXPECT_EQ(edit.GetRealText(), "ab中文");
  // "ab中文" is six bytes but four characters, and the parent gets one 263 event per character.
  EXPECT_EQ(Notes("notify parent <- edit 263").size(), 4u);
  // Backspace removes the whole double-byte 文, not only its trail byte.
  Send(platform::Msg::kKeyDown, platform::Vk::kBack, 0);
  EXPECT_EQ(edit.GetRealText(), "ab中");
}

TEST_F(EditWndTest, TabAndEnterReachTheParent) {
  edit.SetFocus();
  Send(platform::Msg::kKeyDown, platform::Vk::kTab, 0);
  Send(platform::Msg::kKeyDown, platform::Vk::kReturn, 0);
  // Tab gives one 260 and Return one 257, and each of the two keys also adds one 262 and one 264,
  // hence the counts of two.
  EXPECT_EQ(Notes("notify parent <- edit 260").size(), 1u);
  EXPECT_EQ(Notes("notify parent <- edit 257").size(), 1u);
  EXPECT_EQ(Notes("notify parent <- edit 262").size(), 2u);
  EXPECT_EQ(Notes("notify parent <- edit 264").size(), 2u);
}

TEST_F(EditWndTest, ReadOnlyWhileActiveTurnsTheInputMethodOff) {
  edit.SetFocus();
  handler.calls.clear();
  // The handler record was cleared just before, so only the off call from read-only and the on
  // call from clearing it remain.
  edit.SetReadOnly(true);
  EXPECT_TRUE(edit.GetStyle() & ES_ORB_READONLY);
  edit.SetReadOnly(false);
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"ime off", "ime on"}));
}

TEST_F(EditWndTest, MaskedTextShowsStars) {
  // With a mask character the shown text has one star per character, so the double-byte 汉 counts
  // once, while GetRealText keeps the bytes.
  edit.GetCore().SetMaskChar('*');
  edit.SetFocus();
  Type("pw汉");
  EXPECT_STREQ(edit.GetText(), "***");
  EXPECT_EQ(edit.GetRealText(), "pw汉");
}

// Typing into the real window: text input (as an input method delivers it)
// becomes GBK WM_CHAR bytes; a character GBK lacks is dropped whole.
TEST_F(EditWndTest, TextInputOfTheWindowEndToEnd) {
  platform::WindowClass wc;
  // A class with only the default procedure gives a real SDL window whose ID the text-input event
  // can target.
  wc.lpfnWndProc = [](platform::WindowHandle h, unsigned m, uintptr_t w, intptr_t l) -> intptr_t {
    return platform::DefaultWindowProc(h, m, w, l);
  };
  wc.className = "EditEndToEnd";
  platform::RegisterWindowClass(wc);
  platform::WindowHandle hWnd = platform::CreateTopWindow("EditEndToEnd", "t", 0, 0, 0, 200, 100);
  ASSERT_NE(hWnd, nullptr);
  edit.SetFocus();
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(platform::GetSdlWindow(hWnd));
  // The emoji has no GBK form and is dropped whole; 中, 文 and '!' arrive.
  const char* szTyped = u8"中\U0001F600文!";
  std::snprintf(e.text.text, sizeof e.text.text, "%s", szTyped);
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  platform::MSG msg;
  // Only character messages are handed to the root; any other queued message is taken off and
  // ignored.
  while (platform::PeekMsg(&msg, nullptr, 0, 0, platform::Pm::kRemove))
    if (msg.message == platform::Msg::kChar) root->MsgProc(msg.message, msg.wParam, msg.lParam);
  EXPECT_EQ(edit.GetRealText(), "中文!");

  // The clipboard goes through UTF-8 and back.
  ASSERT_TRUE(platform::SetClipboardTextGbk("贴上"));
  edit.SetFocus();
  // ECC_Paste sent as a character makes the edit paste the clipboard, here after the typed text.
  Send(platform::Msg::kChar, ECC_Paste, 1);
  EXPECT_EQ(edit.GetRealText(), "中文!贴上");
  platform::DestroyWindow(hWnd);
}

}  // namespace
