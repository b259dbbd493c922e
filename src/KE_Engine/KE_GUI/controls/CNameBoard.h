// The hover caption board: one per manager, created from a layout the first
// time it is needed. It is never a mouse target; while shown it follows the
// mouse, centred horizontally on the cursor with its centre 10 pixels below
// it (the manager hides the system cursor meanwhile). Its caption is markup
// shown by a rich text child: the layout's first COrbRichWnd child, or one of
// its own that covers the board.
#pragma once

#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/richtext/COrbRichWnd.h"

namespace OrbGui {

class CNameBoard : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  static constexpr int kBelowCursor = 10;

  // Moves the board to its place for a cursor at (x, y), root pixels.
  void FollowCursor(int x, int y);
  // The rich text child that shows the caption (null before creation).
  COrbRichWnd* GetTextWnd() { return m_pTextWnd; }

  void OnCreate() override;
  void OnUpdate() override;
  void OnLayoutLoaded() override;
  void SetWndRect(const OrbRect& rc, bool bFlag = false) override;
  void SetText(const char* szText) override;
  // The caption is drawn by the rich text child.
  void RenderText() override {}

 private:
  COrbRichWnd m_OwnText;
  COrbRichWnd* m_pTextWnd = nullptr;
};

}  // namespace OrbGui
