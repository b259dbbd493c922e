// The key state of the window service as far as the window has seen key and
// button events: what GetAsyncKeyState reports and what TranslateMessage and
// the mouse messages' MK_ flags read. The window backends set it from their
// system's events. Internal to the window service.
#pragma once

namespace platform {

class CKeyState {
 public:
  // True while the key (a virtual-key code) is down. VK_SHIFT, VK_CONTROL and
  // VK_MENU are down while either side is.
  bool IsDown(unsigned vk) const { return m_abDown[vk & 0xFF]; }
  // Records a key or mouse button going down or up. A modifier is recorded
  // by its side (VK_LSHIFT...); its two-sided code follows the sides.
  void Set(unsigned vk, bool down);
  // Keys released while another window has the focus are never seen, so
  // nothing may stay held when the focus goes (a stuck Alt would divert
  // every key).
  void ReleaseAll();

 private:
  bool m_abDown[256] = {};
};

}  // namespace platform
