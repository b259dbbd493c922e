// Building a window from a layout template of the manager. The layout module
// supplies the builder; until it does, no layout can be built.
#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

bool COrbWnd::CreateFromLayout(const char* szLayoutName, COrbWnd* pParent) { return false; }

}  // namespace OrbGui
