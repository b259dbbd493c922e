/*
 * Checks the input handler of the GUI. Sound names are turned into paths under ./Sound/ui/, and
 * playing a sound with no window does nothing. A typed character leaves an edit's text as it was,
 * and turning the input method on or off follows through to the platform's text-input state. The
 * last two tests need a root window first.
 */
#include "netcheck/windows/CImehandler.h"

#include <gtest/gtest.h>

#include "KE_GUI/core/COrbRootWnd.h"
#include "platform/text_input.h"

namespace {

TEST(ImeHandler, SoundsAreSilentPathsUnderTheUiSoundFolder) {
  EXPECT_EQ("./Sound/ui/click.wav", CImehandler::SoundPath("click.wav"));
  // A null name still yields the bare folder path, with its trailing slash.
  EXPECT_EQ("./Sound/ui/", CImehandler::SoundPath(nullptr));
  CImehandler handler;
  handler.PlaySound(nullptr, "click.wav");  // plays nothing, needs no window
}

TEST(ImeHandler, AnEditGetsItsOwnTextAgainAfterATypedCharacter) {
  CImehandler handler;
  OrbGui::COrbRootWnd root;
  ASSERT_TRUE(root.CreateRoot(&handler, {0, 0, 640, 520}, "interface/netchkroot.auf"));
  OrbGui::COrbWnd edit;
  ASSERT_EQ(0, edit.Create("abc", 0, 0, 0, 100, 20, &root));
  // After one character the edit still shows "abc"; a null edit with 0 is also accepted without
  // failing.
  handler.OnEditChar(&edit, 2);
  EXPECT_STREQ("abc", edit.GetText());
  handler.OnEditChar(nullptr, 0);
}

TEST(ImeHandler, InputMethodFollowsTheEditsRequests) {
  CImehandler handler;
  OrbGui::COrbRootWnd root;  // starts the video system (screen size)
  ASSERT_TRUE(root.CreateRoot(&handler, {0, 0, 640, 520}, "interface/netchkroot.auf"));
  handler.EnableIme(false);
  EXPECT_FALSE(platform::IsTextInputEnabled());
  handler.EnableIme(true);
  EXPECT_TRUE(platform::IsTextInputEnabled());
}

}  // namespace
