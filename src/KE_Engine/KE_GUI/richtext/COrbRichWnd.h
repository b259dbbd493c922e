// A window showing rich text markup (COrbRichText): tooltips, message boxes
// and result panes. The text is laid out for the window's width and font;
// when it is taller than the window its scroll bar (a COrbScrollBar child)
// shows at the right edge and the wheel, the arrows and the thumb scroll.
// Layouts style the bar as parts: part 2 is the bar (its track sets), parts
// 3, 4 and 5 its up arrow, down arrow and thumb; keys {1, 16} and {1, 17}
// name the track and the thumb's normal set as well. A click on a clickable atom sends the parent event 1537
// (left) or 1539 (right) with the atom's record {id, id2, kind} as wParam and
// (y << 16 | x) of the click inside the text as lParam. In append mode
// AppendText adds to the end and keeps the newest line in view; the markup
// kept is bounded (CRichTextBuffer).
#pragma once

#include <cstddef>
#include <string>

#include "KE_GUI/controls/COrbScrollBar.h"
#include "KE_GUI/core/COrbWnd.h"
#include "KE_GUI/richtext/CFaceGlyphWidths.h"
#include "KE_GUI/richtext/COrbRichText.h"
#include "KE_GUI/richtext/CRichTextBuffer.h"
#include "KE_GUI/richtext/IRichTextCanvas.h"
#include "KE_GUI/richtext/IRichTextMetrics.h"

namespace OrbGui {

// Image sets of the scroll bar, beyond the base window's.
enum RichWndImageSet : int {
  IMG_RICH_SCROLL_TRACK = 16,
  IMG_RICH_SCROLL_THUMB = 17,
};

// Parts of a rich window in a layout (GetPart, image set keys {part, index}).
enum RichWndPart : int {
  RICH_PART_SCROLL_BAR = 2,
  RICH_PART_SCROLL_UP = 3,
  RICH_PART_SCROLL_DOWN = 4,
  RICH_PART_SCROLL_THUMB = 5,
};

class COrbRichWnd : public COrbWnd, private IRichTextCanvas, private IRichTextMetrics {
  ORB_DECLARE_WND_CLASS()

 public:
  static constexpr size_t kDefaultMaxLength = 32 * 1024;
  static constexpr int kScrollBarWidth = 8;
  static constexpr int kMarginPixels = 5;
  static constexpr uint32_t kScrollThumbColour = 0xFFC3CCD6u;
  static constexpr uint32_t kScrollTrackColour = 0x40E3E8EFu;

  COrbRichWnd();

  // ---- overrides of the base window
  void OnCreate() override;
  void RenderText() override;
  void SetWndRect(const OrbRect& rc, bool bFlag = false) override;
  const char* GetText() override;
  void SetText(const char* szText) override;
  CImageSet* GetImageSet(const ImageSetKey& key) override;
  void SetTextColour(const ImageSetKey& key, uint32_t uArgb) override;
  void SetEdgeColour(const ImageSetKey& key, uint32_t uArgb) override;
  COrbWnd* GetPart(int nKind) override;
  intptr_t OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam, intptr_t lParam) override;
  void OnLButtonDown(unsigned uFlags, int x, int y) override;
  void OnRButtonDown(unsigned uFlags, int x, int y) override;
  void OnMouseMove(unsigned uFlags, int x, int y) override;
  bool OnMouseWheel(unsigned uKeyFlags, int nDelta, int x, int y) override;
  int GetScrollValue() override { return static_cast<int>(m_fScrollY); }

  // ---- operations the rich window adds
  /* 127 */ virtual void Hook127();
  /* 128 */ virtual void Hook128();
  // Lays the markup out again for the current width, font and colour.
  /* 129 */ virtual void Relayout();
  // Draws the visible lines of the text, clipped to rcClip (root pixels).
  /* 130 */ virtual void DrawRichText(const OrbRect& rcClip);

  // Adds markup at the end, trimming the oldest text past the maximum length.
  void AppendText(const char* szText);
  void SetAppendMode(bool b) { m_bAppendMode = b; }
  bool GetAppendMode() const { return m_bAppendMode; }
  void SetMaxLength(size_t uMax) { m_Buffer.SetMaxLength(uMax); }
  size_t GetMaxLength() const { return m_Buffer.GetMaxLength(); }
  // A selectable text starts a selection on a left press (Shift extends it).
  void SetSelectable(bool b) { m_bSelectable = b; }
  // A centred text narrower than the window is drawn, and hit, in its middle.
  void SetCentred(bool b) { m_bCentred = b; }
  // A text with balanced lines that wraps is laid out in the least width
  // that keeps its number of lines, so its last line is about as long as the
  // others instead of a lone character, and no line starts with closing
  // punctuation.
  void SetBalancedLines(bool b) { m_bBalancedLines = b; }

  COrbRichText& GetRichText() { return m_RichText; }
  COrbScrollBar& GetScrollBar() { return m_ScrollBar; }
  int GetTextHeight();
  bool HasScrollBar();
  float GetScrollOffset() const { return m_fScrollY; }
  void SetScrollOffset(float fOffset);
  const SRichHitRecord& GetLastHit() const { return m_LastHit; }
  const OrbPoint& GetLastClick() const { return m_ptLastClick; }

 private:
  // IRichTextCanvas: x, y relative to the window.
  void DrawText(const std::string& strGbk, int x, int y, uint32_t uColour, uint32_t uFlags) override;
  void DrawIcon(int nIcon, int x, int y, int nWidth, int nHeight) override;
  void FillRect(int x, int y, int nWidth, int nHeight, uint32_t uColour) override;
  // IRichTextMetrics
  int GetGlyphWidth(const char* pChar, int nBytes) override;
  bool GetIconSize(int nIcon, int& nWidth, int& nHeight) override;

  using COrbWnd::DrawText;

  int MarginX() const;
  int MarginY() const;
  // Where a centred text starts inside the margins.
  int CentringOffset() const;
  int FontSize() const;
  // Lays out again when the width, the font or the default colour changed.
  void RelayoutIfStale();
  // Lays the text out again for balanced lines in an area nAreaWidth wide.
  void BalanceLines(int nAreaWidth);
  // The point of a click inside the text; false when outside it.
  OrbPoint ToTextPoint(int x, int y) const;
  void OnClick(int x, int y, uint32_t uEvent);
  // Gives the scroll bar its plain default look (layouts may replace it).
  void StyleScrollBar();
  // Places the bar at the right edge of the text area, shows it when the
  // text is taller than the area, and hands it range, page and position.
  void UpdateScrollBar();
  // The scroll bar part of a key's part number, or null.
  COrbWnd* ScrollPartOf(int nKind);

  COrbRichText m_RichText;
  CRichTextBuffer m_Buffer{kDefaultMaxLength};
  // Measured by the pen advance, as the text atoms are drawn: the glyph box is
  // narrower for most characters and let lines run past the window.
  CFaceGlyphWidths m_GlyphWidths{GLYPH_ADVANCE};
  bool m_bAppendMode = false;
  bool m_bSelectable = false;
  bool m_bCentred = false;
  bool m_bBalancedLines = false;
  bool m_bSelecting = false;
  COrbScrollBar m_ScrollBar;
  SRichHitRecord m_LastHit;
  OrbPoint m_ptLastClick;
  float m_fScrollY = 0.f;
  int m_nLaidWidth = -1;
  int m_nLaidFontSize = -1;
  uint32_t m_uLaidColour = 0;
  OrbRect m_rcDrawClip;
};

}  // namespace OrbGui
