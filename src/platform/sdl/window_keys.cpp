/*
 * Translates an SDL key event into the Windows key fields of a KeyInfo by looking up its physical
 * scancode in two constant tables. KeyInfoFromSdl searches the modifier table first and returns
 * that row whole, so a modifier's keycode is never consulted. Any other key takes its scan code
 * and extended flag from the key table. Letters and digits may then take their virtual-key code
 * from the layout-dependent keycode. Nothing is kept between calls, so each result depends only on
 * the two arguments.
 */
#include "platform/sdl/window_keys.h"

#include <SDL.h>

#include "platform/window.h"

namespace platform {
namespace {

// One non-modifier key: the SDL scancode that is searched for, the Windows virtual-key code, the
// set-1 scan code, and whether the key message carries the extended flag.
struct KeyRow {
  SDL_Scancode scancode;
  unsigned vk;
  unsigned scanCode;
  bool extended;
};

// Rows are searched in order and the first matching scancode wins. Some rows share a scan code and
// differ only in extended; keypad Enter and Return even share Vk::kReturn, so that flag is the
// only thing telling them apart. A scancode absent here yields vk 0 unless its keycode is a
// letter.
constexpr KeyRow kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},     {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},     {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},     {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},     {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},     {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},     {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},     {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},     {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},     {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},     {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},     {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},     {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},     {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},     {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},     {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},     {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},     {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},     {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, Vk::kReturn, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, Vk::kEscape, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, Vk::kBack, 0x0E, false},
    {SDL_SCANCODE_TAB, Vk::kTab, 0x0F, false},
    {SDL_SCANCODE_SPACE, Vk::kSpace, 0x39, false},
    {SDL_SCANCODE_MINUS, Vk::kOemMinus, 0x0C, false},
    {SDL_SCANCODE_EQUALS, Vk::kOemPlus, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, Vk::kOem4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, Vk::kOem6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, Vk::kOem5, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, Vk::kOem1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, Vk::kOem7, 0x28, false},
    {SDL_SCANCODE_GRAVE, Vk::kOem3, 0x29, false},
    {SDL_SCANCODE_COMMA, Vk::kOemComma, 0x33, false},
    {SDL_SCANCODE_PERIOD, Vk::kOemPeriod, 0x34, false},
    {SDL_SCANCODE_SLASH, Vk::kOem2, 0x35, false},
    {SDL_SCANCODE_CAPSLOCK, Vk::kCapital, 0x3A, false},
    {SDL_SCANCODE_F1, Vk::kF1, 0x3B, false},  {SDL_SCANCODE_F2, Vk::kF2, 0x3C, false},
    {SDL_SCANCODE_F3, Vk::kF3, 0x3D, false},  {SDL_SCANCODE_F4, Vk::kF4, 0x3E, false},
    {SDL_SCANCODE_F5, Vk::kF5, 0x3F, false},  {SDL_SCANCODE_F6, Vk::kF6, 0x40, false},
    {SDL_SCANCODE_F7, Vk::kF7, 0x41, false},  {SDL_SCANCODE_F8, Vk::kF8, 0x42, false},
    {SDL_SCANCODE_F9, Vk::kF9, 0x43, false},  {SDL_SCANCODE_F10, Vk::kF10, 0x44, false},
    {SDL_SCANCODE_F11, Vk::kF11, 0x57, false}, {SDL_SCANCODE_F12, Vk::kF12, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, Vk::kSnapshot, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, Vk::kScroll, 0x46, false},
    {SDL_SCANCODE_PAUSE, Vk::kPause, 0x45, false},
    {SDL_SCANCODE_INSERT, Vk::kInsert, 0x52, true},
    {SDL_SCANCODE_HOME, Vk::kHome, 0x47, true},
    {SDL_SCANCODE_PAGEUP, Vk::kPrior, 0x49, true},
    {SDL_SCANCODE_DELETE, Vk::kDelete, 0x53, true},
    {SDL_SCANCODE_END, Vk::kEnd, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, Vk::kNext, 0x51, true},
    {SDL_SCANCODE_RIGHT, Vk::kRight, 0x4D, true},
    {SDL_SCANCODE_LEFT, Vk::kLeft, 0x4B, true},
    {SDL_SCANCODE_DOWN, Vk::kDown, 0x50, true},
    {SDL_SCANCODE_UP, Vk::kUp, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, Vk::kNumLock, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, Vk::kDivide, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, Vk::kMultiply, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, Vk::kSubtract, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, Vk::kAdd, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, Vk::kReturn, 0x1C, true},
    {SDL_SCANCODE_KP_1, Vk::kNumPad1, 0x4F, false}, {SDL_SCANCODE_KP_2, Vk::kNumPad2, 0x50, false},
    {SDL_SCANCODE_KP_3, Vk::kNumPad3, 0x51, false}, {SDL_SCANCODE_KP_4, Vk::kNumPad4, 0x4B, false},
    {SDL_SCANCODE_KP_5, Vk::kNumPad5, 0x4C, false}, {SDL_SCANCODE_KP_6, Vk::kNumPad6, 0x4D, false},
    {SDL_SCANCODE_KP_7, Vk::kNumPad7, 0x47, false}, {SDL_SCANCODE_KP_8, Vk::kNumPad8, 0x48, false},
    {SDL_SCANCODE_KP_9, Vk::kNumPad9, 0x49, false}, {SDL_SCANCODE_KP_0, Vk::kNumPad0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, Vk::kDecimal, 0x53, false},
    {SDL_SCANCODE_APPLICATION, Vk::kApps, 0x5D, true},
    {SDL_SCANCODE_LGUI, Vk::kLWin, 0x5B, true},
    {SDL_SCANCODE_RGUI, Vk::kRWin, 0x5C, true},
};

// A left or right modifier. vk is the side-neutral code and specificVk the side's own code. The
// left and right Ctrl rows share scanCode and differ only in extended, and so do the two Alt rows.
struct ModifierRow {
  SDL_Scancode scancode;
  unsigned vk;
  unsigned specificVk;
  unsigned scanCode;
  bool extended;
};

constexpr ModifierRow kModifiers[] = {
    {SDL_SCANCODE_LSHIFT, Vk::kShift, Vk::kLShift, 0x2A, false},
    {SDL_SCANCODE_RSHIFT, Vk::kShift, Vk::kRShift, 0x36, false},
    {SDL_SCANCODE_LCTRL, Vk::kControl, Vk::kLControl, 0x1D, false},
    {SDL_SCANCODE_RCTRL, Vk::kControl, Vk::kRControl, 0x1D, true},
    {SDL_SCANCODE_LALT, Vk::kMenu, Vk::kLMenu, 0x38, false},
    {SDL_SCANCODE_RALT, Vk::kMenu, Vk::kRMenu, 0x38, true},
};

}  // namespace

// Modifiers return straight from their row, before the keycode is looked at, so no keyboard layout
// can change them.
KeyInfo KeyInfoFromSdl(int sdlScancode, int sdlKeycode) {
  KeyInfo info;
  for (const ModifierRow& m : kModifiers) {
    if (m.scancode != sdlScancode) continue;
    info.vk = m.vk;
    info.specificVk = m.specificVk;
    info.scanCode = m.scanCode;
    info.extended = m.extended;
    return info;
  }
  // A scancode with no row leaves vk, scanCode and extended at their defaults. The letter rule
  // below can still set vk: keycode 'a' gives vk 'A' with scanCode 0.
  for (const KeyRow& k : kKeys) {
    if (k.scancode != sdlScancode) continue;
    info.vk = k.vk;
    info.scanCode = k.scanCode;
    info.extended = k.extended;
    break;
  }
  // Letter and digit codes follow the active layout, as Windows maps them.
  if (sdlKeycode >= 'a' && sdlKeycode <= 'z')
    info.vk = static_cast<unsigned>(sdlKeycode - 'a' + 'A');
  else if (sdlKeycode >= '0' && sdlKeycode <= '9' && info.vk >= '0' && info.vk <= '9')
    info.vk = static_cast<unsigned>(sdlKeycode);
  // Every non-modifier key reports the same code twice. Before this line, a key on the
  // SDL_SCANCODE_A row with keycode 'q' has had vk set to 'q' - 'a' + 'A' = 'Q', while scanCode
  // stays the A row's. A digit keycode replaces only a vk that is already in '0'..'9', so a key
  // whose row vk lies outside that range keeps it.
  info.specificVk = info.vk;
  return info;
}

}  // namespace platform
