// Stand-in for the drawing backend until the renderer's interface is there:
// nothing is drawn and no texture or face can be had.
#include "KE_GUI/core/COrbDraw.h"

namespace OrbGui {

CKERenderer_Texture* COrbDraw::GetTexture(const std::string&) { return nullptr; }
void COrbDraw::ReleaseTexture(CKERenderer_Texture*) {}
CKERenderer_Texture* COrbDraw::GetPlaceholder() { return nullptr; }
bool COrbDraw::GetTextureSize(CKERenderer_Texture*, int& nWidth, int& nHeight) {
  nWidth = nHeight = 0;
  return false;
}
bool COrbDraw::ReadTexturePixels(CKERenderer_Texture*, std::vector<uint32_t>&, int&, int&) {
  return false;
}
void COrbDraw::DrawQuad(const OrbRect&, CKERenderer_Texture*, const OrbRectF&, uint32_t, int,
                        float) {}
CKERenderer_FontFace* COrbDraw::CreateFontFace(const char*, int) { return nullptr; }
void COrbDraw::ReleaseFontFace(CKERenderer_FontFace*) {}
int COrbDraw::MeasureText(CKERenderer_FontFace*, const std::string&) { return 0; }
void COrbDraw::DrawText(CKERenderer_FontFace*, const std::string&, int, int, const OrbRect&, bool,
                        bool, uint32_t, uint32_t, int) {}
bool COrbDraw::BeginTarget() { return false; }
void COrbDraw::EndTargetAndDraw(int) {}

}  // namespace OrbGui
