// What the GUI asks of the application that hosts it. The manager holds the
// handler given to CreateRoot; every call is skipped when there is none.
#pragma once

namespace OrbGui {

class COrbWnd;

class IGUIHandler {
 public:
  // Input method on or off (edits gaining or losing the focus, read-only).
  virtual void EnableIme(bool bOn) = 0;
  // A window's sound by name (press, show, hide).
  virtual void PlaySound(COrbWnd* pWnd, const char* szSoundName) = 0;
  // An edit got a typed character; nCaret is its caret position.
  virtual void OnEditChar(COrbWnd* pEdit, int nCaret) = 0;
  virtual ~IGUIHandler() = default;
};

}  // namespace OrbGui
