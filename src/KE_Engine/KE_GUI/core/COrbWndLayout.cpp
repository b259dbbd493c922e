// Building a window from a layout template of the manager.
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/layout/COrbLayoutBuilder.h"

namespace OrbGui {

int COrbWnd::CreateFromLayout(const char* szLayoutName, COrbWnd* pParent, int nWidth, int nHeight,
                              int x, int y) {
  return COrbLayoutBuilder::Build(*this, szLayoutName, pParent, nWidth, nHeight, x, y);
}

}  // namespace OrbGui
