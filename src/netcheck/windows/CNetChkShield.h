// The shield of the report window and the message box: a child window laid
// over the main check window while the form or box is open, so only they take
// the mouse. It is drawn at once from its owner's frame update, so it lies
// under the owner and over the main window.
#pragma once

#include "KE_GUI/core/COrbWnd.h"

class INetChkToolHost;

class CNetChkShield {
 public:
  // Places the shield over the main window (the root's rectangle while there
  // is no main window) and shows it.
  static void Cover(OrbGui::COrbWnd* pShield, const OrbGui::COrbWnd* pMainWnd);
  // Draws the shield picture (message key PIC_STR_TIP_SHEILD) over the
  // shield's rectangle, leaving its image set empty again.
  void DrawNow(OrbGui::COrbWnd& shield, const INetChkToolHost& host);

 private:
  // Holds the picture between frames, so emptying the set each frame does
  // not give the texture back and read the file again the next.
  OrbGui::CImagePiece m_KeepLoaded;
};
