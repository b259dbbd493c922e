// One of the manager's nine font slots: the size key a window asks for, the
// pixel size of its face and the FreeType face (none for slots 8 and 9).
#pragma once

class CKERenderer_FontFace;

namespace OrbGui {

struct CFontSlot {
  int nSizeKey = 0;
  int nPixelSize = 0;
  CKERenderer_FontFace* pFace = nullptr;
};

}  // namespace OrbGui
