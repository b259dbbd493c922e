// A scroll bar: an up (left) button, a down (right) button and a thumb, made
// as children (parts 2, 3 and 4 of a layout). Range is the whole, page the
// visible part, position the first visible unit. Style bit 14 makes it
// horizontal. Changes are reported to the parent as event 769 (wParam the
// horizontal flag, lParam the position) and the arrow and thumb uses as 770
// (2 up, 3 down, 4 thumb; lParam the position before).
#pragma once

#include "KE_GUI/controls/COrbScrollBarButton.h"
#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

enum ScrollBarStyle : uint32_t { SBS_HORIZONTAL = 0x00004000u };
enum ScrollBarUse : uintptr_t { SCROLL_USED_UP = 2, SCROLL_USED_DOWN = 3, SCROLL_USED_THUMB = 4 };
enum ScrollBarPart : int { SCROLL_PART_UP = 2, SCROLL_PART_DOWN = 3, SCROLL_PART_THUMB = 4 };

class COrbScrollBar : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  // Resizes the background pieces with the bar and places the thumb again.
  void SetWndRect(const OrbRect& rc, bool bFlag = false) override;
  /* 128 */ virtual void OnScroll();

  void SetRange(float fRange) { m_fRange = fRange; }
  void SetPage(float fPage) { m_fPage = fPage; }
  void SetStep(float fStep) { m_fStep = fStep; }
  void SetThumbOffset(int nOffset) { m_nThumbOffset = nOffset; }
  float GetRange() const { return m_fRange; }
  float GetPage() const { return m_fPage; }
  float GetPos() const { return m_fPos; }
  void SetPos(float fPos, bool bNotify);
  // Clamps range, page and position and places the thumb; with bNotify,
  // event 769 and OnScroll.
  void UpdateThumb(bool bNotify);

  COrbScrollBarButton* GetUpButton() { return &m_Up; }
  COrbScrollBarButton* GetDownButton() { return &m_Down; }
  COrbScrollBarButton* GetThumb() { return &m_Thumb; }

  void OnCreate() override;
  void Destroy() override;
  COrbWnd* GetPart(int nKind) override;
  CImageSet* GetImageSet(const ImageSetKey& key) override;
  void SetTextColour(const ImageSetKey& key, uint32_t uArgb) override;
  void SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) override;
  intptr_t OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam, intptr_t lParam) override;
  bool OnMouseWheel(unsigned uKeyFlags, int nDelta, int x, int y) override;

 private:
  bool IsHorizontal() const { return (m_Prop.m_uStyle & SBS_HORIZONTAL) != 0; }
  // Start and end of the track between the two arrow buttons, along the bar.
  int TrackStart();
  int TrackEnd();
  int ThumbLength();
  void Step(float fDelta, uintptr_t uUse);

  COrbScrollBarButton m_Up;
  COrbScrollBarButton m_Down;
  COrbScrollBarButton m_Thumb;
  float m_fRange = 1.f;
  float m_fPage = 1.f;
  float m_fPos = 0.f;
  float m_fStep = 1.f;
  int m_nThumbOffset = 0;
  bool m_bKeepInside = true;
};

}  // namespace OrbGui
