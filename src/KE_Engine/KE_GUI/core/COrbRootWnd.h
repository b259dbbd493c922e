// The root of a GUI window tree. CreateRoot makes the manager; MsgProc is the
// application's entry for window messages; Render draws the whole tree.
// Deleting the root destroys the tree and its manager.
#pragma once

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

class IGUIHandler;

class COrbRootWnd : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  static constexpr int kDefaultWidth = 1024;
  static constexpr int kDefaultHeight = 768;

  COrbRootWnd();
  ~COrbRootWnd() override;

  // Stores the rectangle, constructs the manager (which reads the layout
  // index szName and opens the fonts), calls OnCreate and CreateMouseHandlers
  // and records the screen size. False when the root is already created.
  bool CreateRoot(IGUIHandler* pHandler, const OrbRect& rc, const char* szName);
  void SetTipWindows(COrbWnd* pTipWnd, COrbWnd* pBindWnd);
  // Window messages: keys (256..264, 646), mouse (512..522), WM_SETCURSOR;
  // everything else 0.
  intptr_t MsgProc(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  // Clamps to [1024 x 768, screen size] and sets the manager's scale factors.
  void Resize(int nWidth, int nHeight);
  // The rectangle given to CreateRoot: layouts are designed in it.
  const OrbRect& GetDesignRect() const { return m_rcDesign; }
  // True once a wheel message reached the root.
  bool GotWheel() const { return m_bGotWheel; }

  void Destroy() override;
  bool OnMouseWheel(unsigned uKeyFlags, int nDelta, int x, int y) override;
  int GetScreenWidth() override { return m_nScreenWidth; }
  int GetScreenHeight() override { return m_nScreenHeight; }

  // The operation the root adds: the whole frame.
  virtual void Render();

 private:
  int m_nScreenWidth = 0;
  int m_nScreenHeight = 0;
  bool m_bGotWheel = false;
  OrbRect m_rcDesign{0, 0, kDefaultWidth, kDefaultHeight};
};

}  // namespace OrbGui
