// Widths of single GBK characters drawn with a window's font face, measured
// once per character and face and then kept, so laying out a text costs a
// table look-up per character.
#pragma once

#include <unordered_map>

class CKERenderer_FontFace;

namespace OrbGui {

class CFaceGlyphWidths {
 public:
  // The width of one character (one or two bytes) in the face; -1 without a face.
  int Get(CKERenderer_FontFace* pFace, const char* pChar, int nBytes);

 private:
  CKERenderer_FontFace* m_pFace = nullptr;
  std::unordered_map<unsigned, int> m_Widths;
};

}  // namespace OrbGui
