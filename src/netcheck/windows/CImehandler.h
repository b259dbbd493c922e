// The tool's host side of the GUI: turns the input method on and off for the
// program window, keeps the tool silent, and makes an edit re-take its text
// after a typed character.
#pragma once

#include <string>

#include "KE_GUI/core/IGUIHandler.h"

class CImehandler : public OrbGui::IGUIHandler {
 public:
  static const char* const kSoundFolder;  // "./Sound/ui/"

  // The first call takes the program window's input context (once per
  // process); on attaches it, off detaches it.
  void EnableIme(bool bOn) override;
  // Forms the sound's path and plays nothing.
  void PlaySound(OrbGui::COrbWnd* pWnd, const char* szSoundName) override;
  // Sets the edit's text again and puts the caret at nCaret.
  void OnEditChar(OrbGui::COrbWnd* pEdit, int nCaret) override;
  ~CImehandler() override = default;

  // The path PlaySound forms for a name.
  static std::string SoundPath(const char* szSoundName);
};
