// Mouse dispatch of one GUI root: finds the target under the mouse, keeps the
// pressed (capturing) and hovered windows, gives the registration list and
// the hooks their look, runs the state machine (normal, drag, carry) and
// delivers the message to the target with coordinates relative to it.
#pragma once

#include <cstdint>
#include <memory>

#include "KE_GUI/core/OrbTypes.h"
#include "KE_GUI/input/CCarryState.h"
#include "KE_GUI/input/CDragState.h"
#include "KE_GUI/input/CNormalState.h"

namespace OrbGui {

class COrbGUIManager;
class COrbWnd;

enum MouseStateIndex : int { MOUSE_STATE_NORMAL = 0, MOUSE_STATE_DRAG = 1, MOUSE_STATE_CARRY = 2 };

class COrbMouseMsgProc {
 public:
  explicit COrbMouseMsgProc(COrbGUIManager* pManager);

  intptr_t ProcessMessage(unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  // The old pressed window loses its flag and becomes the last pressed; the
  // new one gets the flag and its grab offset (mouse - window position).
  void SetPressed(COrbWnd* pWnd);
  void SetNextState(int nState) { m_nNextState = nState; }
  int GetState() const { return m_nState; }

  COrbWnd* GetPressed() const { return m_pPressed; }
  COrbWnd* GetLastPressed() const { return m_pLastPressed; }
  COrbWnd* GetTarget() const { return m_pTarget; }
  int GetMouseX() const { return m_nMouseX; }
  int GetMouseY() const { return m_nMouseY; }
  OrbPoint GetMouse() const { return {m_nMouseX, m_nMouseY}; }
  COrbGUIManager* GetManager() const { return m_pManager; }

  // Destroy of a window: forgets it as pressed, last pressed and target.
  void ForgetWnd(COrbWnd* pWnd);

  // Client position -> root pixels by the manager's scale, clamped into the
  // root.
  OrbPoint ToRootPixels(intptr_t lParam) const;

 private:
  IMouseState* StateObject(int nState);
  void EnterState(int nState);
  void UpdateHover(COrbWnd* pTarget, COrbWnd* pPopup);
  // Step 3: the registration list; true when the target is among them.
  bool ServeRegistered(COrbWnd* pTarget, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  intptr_t Deliver(COrbWnd* pTarget, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  intptr_t ToPopup(COrbWnd* pPopup, unsigned uMsg, uintptr_t wParam, intptr_t lParam);
  static bool IsOutsideTypeAllowed(COrbWnd* pWnd);
  static bool IsInside(COrbWnd* pWnd, COrbWnd* pAncestor);

  COrbGUIManager* m_pManager;
  COrbWnd* m_pPressed = nullptr;
  COrbWnd* m_pLastPressed = nullptr;
  int m_nMouseX = 0;
  int m_nMouseY = 0;
  COrbWnd* m_pTarget = nullptr;
  int m_nState = MOUSE_STATE_NORMAL;
  int m_nNextState = MOUSE_STATE_NORMAL;
  CNormalState m_NormalState;
  CDragState m_DragState;
  CCarryState m_CarryState;
};

}  // namespace OrbGui
