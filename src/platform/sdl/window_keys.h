// Key translation of the window service: an SDL key event's scancode and
// keycode -> the Windows virtual-key code, the specific code of a left/right
// modifier, the set-1 scan code and the extended-key flag that a Windows key
// message carries. Internal to the window service.
#pragma once

namespace platform {

struct KeyInfo {
  unsigned vk = 0;          // 0: no Windows key (the event is dropped)
  unsigned specificVk = 0;  // VK_LSHIFT... for modifiers, else vk
  unsigned scanCode = 0;    // PC set-1 scan code
  bool extended = false;    // right Alt/Ctrl, navigation block, keypad Enter and /
};

// Letters and digits follow the keyboard layout (the keycode), everything
// else the physical key (the scancode).
KeyInfo KeyInfoFromSdl(int sdlScancode, int sdlKeycode);

}  // namespace platform
