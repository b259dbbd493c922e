// Small value types shared by the GUI framework: rectangles in root pixels,
// texel rectangles and points.
#pragma once

#include <algorithm>
#include <cstdint>

namespace OrbGui {

// A rectangle in root pixels: left and top inclusive, right and bottom
// exclusive.
struct OrbRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  OrbRect Intersect(const OrbRect& o) const {
    OrbRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
              std::min(bottom, o.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
  }
  bool operator==(const OrbRect& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

// A source rectangle in texels.
struct OrbRectF {
  float left = 0.f;
  float top = 0.f;
  float right = 0.f;
  float bottom = 0.f;

  float Width() const { return right - left; }
  float Height() const { return bottom - top; }
};

struct OrbPoint {
  int x = 0;
  int y = 0;
};

// Style bits of a window (SetStyle).
enum WndStyle : uint32_t {
  WS_ORB_BOTTOM_GROUP = 0x00010000u,
  WS_ORB_TEXT_SHADOW = 0x00020000u,
  WS_ORB_FORWARD = 0x00040000u,
  WS_ORB_CLIP_TO_PARENT = 0x00080000u,
  WS_ORB_TOP_GROUP = 0x00800000u,
  WS_ORB_TEXT_HCENTRE = 0x01000000u,
  WS_ORB_TEXT_RIGHT = 0x02000000u,
  WS_ORB_TEXT_VCENTRE = 0x04000000u,
  WS_ORB_TEXT_BOTTOM = 0x08000000u,
  WS_ORB_TEXT_ALIGN_MASK = 0x0F000000u,
  WS_ORB_HIT_MASK = 0x20000000u,
  WS_ORB_SELF_DRAG = 0x40000000u,
  WS_ORB_POPUP = 0x80000000u,
};

// Window types (the type field).
enum WndType : uint32_t {
  WT_ANY = 0,
  WT_ROOT = 1,
  WT_SHARED_PIECES = 3,
  WT_PROGRESS = 5,
  WT_BUTTON = 6,
  WT_CHECK_BUTTON = 7,
  WT_NO_TARGET_8 = 8,
  WT_NAME_BOARD = 18,
};

// Event numbers of OnNotify.
enum WndEvent : uint32_t {
  EV_CHILD_MESSAGE = 1,
  EV_GET_TOP_WND = 2,
  EV_EDIT_ENTER = 257,
  EV_EDIT_CTRL_UP = 258,
  EV_EDIT_CTRL_DOWN = 259,
  EV_EDIT_TAB = 260,
  EV_EDIT_CLEARED = 261,
  EV_KEY_PRESSED = 262,
  EV_EDIT_CHAR = 263,
  EV_KEY_PRESSED_2 = 264,
  EV_CLICK = 513,
  EV_HELD = 514,
  EV_LBUTTON_DOWN = 516,
  EV_RBUTTON_DOWN = 517,
  EV_LBUTTON_DBLCLK = 518,
  EV_HOVER = 519,
  EV_HELD_FAST = 520,
  EV_RBUTTON_UP = 521,
  EV_DROP_TARGET = 528,
  EV_DROP_QUERY = 529,
  EV_DRAG_DONE = 530,
  EV_CHECK_KEY = 544,
  EV_DBLCLK_NOTIFY = 624,
  EV_SCROLL_CHANGED = 769,
  EV_SCROLL_USED = 770,
  EV_EDIT_FOCUS = 896,
  EV_EDIT_UNFOCUS = 897,
  EV_SHIFT_CLICK = 1284,
  EV_RICH_LCLICK = 1537,
  EV_RICH_RCLICK = 1539,
};

}  // namespace OrbGui
