// A window showing rich text markup (COrbRichText): tooltips, message boxes
// and result panes. The text is laid out for the window's width and font;
// when it is taller than the window a scroll bar shows at the right edge and
// the wheel scrolls. A click on a clickable atom sends the parent event 1537
// (left) or 1539 (right) with the atom's record {id, id2, kind} as wParam and
// (y << 16 | x) of the click inside the text as lParam. In append mode
// AppendText adds to the end and keeps the newest line in view; the markup
// kept is bounded (CRichTextBuffer).
#pragma once

#include <cstddef>
#include <string>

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

  COrbRichText& GetRichText() { return m_RichText; }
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
  int FontSize() const;
  // Lays out again when the width, the font or the default colour changed.
  void RelayoutIfStale();
  // The point of a click inside the text; false when outside it.
  OrbPoint ToTextPoint(int x, int y) const;
  void OnClick(int x, int y, uint32_t uEvent);
  void DrawScrollBar(const OrbRect& rcClip);

  COrbRichText m_RichText;
  CRichTextBuffer m_Buffer{kDefaultMaxLength};
  CFaceGlyphWidths m_GlyphWidths;
  bool m_bAppendMode = false;
  bool m_bSelectable = false;
  bool m_bSelecting = false;
  CImageSet m_ScrollTrack;
  CImageSet m_ScrollThumb;
  SRichHitRecord m_LastHit;
  OrbPoint m_ptLastClick;
  float m_fScrollY = 0.f;
  int m_nLaidWidth = -1;
  int m_nLaidFontSize = -1;
  uint32_t m_uLaidColour = 0;
  OrbRect m_rcDrawClip;
};

}  // namespace OrbGui
