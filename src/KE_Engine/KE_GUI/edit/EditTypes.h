// Style bits and control characters of the edit field (its events are the
// EV_EDIT_ values of the window events).
#pragma once

#include <cstdint>

#include "KE_GUI/core/OrbTypes.h"

namespace OrbGui {

enum EEditStyle : uint32_t {
  ES_ORB_MULTILINE = 0x00000001u,   // line breaks allowed in inserted text
  ES_ORB_CLIPBOARD = 0x00000004u,   // Ctrl+C, Ctrl+V, Ctrl+X
  ES_ORB_READONLY = 0x00000008u,
  ES_ORB_VMARGIN_MASK = 0x000000F0u,  // vertical margin, units of 2 pixels
  ES_ORB_HMARGIN_MASK = 0x00000F00u,  // horizontal margin, units of 2 pixels
  ES_ORB_NUMERIC = 0x00001000u,
  ES_ORB_CHAR_NOTIFY = 0x00002000u,  // OnEditChar of the GUI handler
};

// The control characters of WM_CHAR the edit acts on.
enum EEditControlChar : unsigned {
  ECC_SelectAll = 1,  // Ctrl+A
  ECC_Copy = 3,       // Ctrl+C
  ECC_Paste = 22,     // Ctrl+V
  ECC_Cut = 24,       // Ctrl+X
};

}  // namespace OrbGui
