/*
 * Down state per virtual-key code, with the two-sided modifiers derived from their sides.
 */
#include "platform/common/key_state.h"

#include "platform/window.h"

namespace platform {

void CKeyState::Set(unsigned vk, bool down) {
  // The mask folds any code into the 256-entry table.
  m_abDown[vk & 0xFF] = down;
  // Recomputed on every call, so setting a two-sided code directly is overwritten by its sides.
  m_abDown[Vk::kShift] = m_abDown[Vk::kLShift] || m_abDown[Vk::kRShift];
  m_abDown[Vk::kControl] = m_abDown[Vk::kLControl] || m_abDown[Vk::kRControl];
  m_abDown[Vk::kMenu] = m_abDown[Vk::kLMenu] || m_abDown[Vk::kRMenu];
}

void CKeyState::ReleaseAll() {
  for (bool& down : m_abDown) down = false;
}

}  // namespace platform
