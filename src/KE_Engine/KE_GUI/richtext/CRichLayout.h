// Places rich text atoms into lines, character by character, from the
// current indent, left to right: a character that would pass the line width
// starts a new line (no word wrapping). Each line is as tall as its tallest
// atom and its atoms are aligned to the line's bottom. Keeps the number of
// atoms under a limit by dropping whole lines from the top (PopUpAtoms).
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "KE_GUI/richtext/CAtom.h"

namespace OrbGui {

class IRichTextMetrics;

struct SRichLine {
  int nY = 0;
  int nHeight = 0;
  int nWidth = 0;  // right edge of the last atom
  std::vector<std::unique_ptr<CAtom>> atoms;
};

class CRichLayout {
 public:
  // Extra pixels of a text row above the font size, so lines do not touch.
  static constexpr int kTextLeading = 4;
  static constexpr size_t kDefaultAtomLimit = 2048;

  void SetMetrics(IRichTextMetrics* pMetrics) { m_pMetrics = pMetrics; }
  void SetFontSize(int nSize) { m_nFontSize = nSize > 0 ? nSize : 0; }
  int GetFontSize() const { return m_nFontSize; }
  void SetLineWidth(int nWidth) { m_nLineWidth = nWidth; }
  int GetLineWidth() const { return m_nLineWidth; }
  void SetAtomLimit(size_t uLimit) { m_uAtomLimit = uLimit > 0 ? uLimit : 1; }
  // Closing punctuation (，。！？ and the like) that no longer fits stays at
  // the end of its line, past the line width, instead of starting the next
  // line; the caller leaves room for it.
  void SetHangingPunctuation(bool b) { m_bHangingPunctuation = b; }
  size_t GetAtomLimit() const { return m_uAtomLimit; }

  // Starts an empty text.
  void Reset();
  // Lays out one GBK character (one or two bytes). bNewAtom starts a new
  // atom even when the style and link equal the last atom's.
  void AddChar(const char* pChar, int nBytes, const SRichStyle& style,
               const std::shared_ptr<const SRichLinkRecord>& pLink, bool bNewAtom);
  void AddIcon(int nIcon, const SRichStyle& style);
  // A clickable icon; shows its text as a link when the icon has no picture.
  void AddClickedIcon(int nIcon, const std::string& strText, const SRichStyle& style,
                      const std::shared_ptr<const SRichLinkRecord>& pLink);
  void NewLine();
  // Starts a new line unless the current one is still empty, in which case
  // the pen only moves back to the indent.
  void BreakToIndent();
  // The column later lines start at, in pixels.
  void SetIndent(int nPixels) { m_nIndent = nPixels; }
  // Closes the last line and applies the atom limit.
  void Finish();

  // Removes lines from the top until both the atom count and the line count
  // are within uLimit (the line being filled stays); returns the number of
  // atoms removed.
  size_t PopUpAtoms(size_t uLimit);

  // Width of a character by the layout rule.
  int MeasureChar(const char* pChar, int nBytes) const;

  const std::deque<SRichLine>& GetLines() const { return m_Lines; }
  size_t GetAtomCount() const { return m_uAtomCount; }
  int GetTextHeight() const;
  int GetTextWidth() const { return m_nMaxWidth; }
  int GetRowHeight() const { return m_nFontSize + kTextLeading; }
  // The atom whose rectangle holds (x, y) in text coordinates, or null.
  const CAtom* HitTest(int x, int y) const;

 private:
  SRichLine& CurrentLine();
  // Makes room for an atom of the given width, starting a new line when it
  // would pass the line width.
  void WrapFor(int nWidth);
  CAtom* PlaceAtom(std::unique_ptr<CAtom> pAtom, int nWidth, int nHeight);
  void CloseLine(SRichLine& line);

  IRichTextMetrics* m_pMetrics = nullptr;
  int m_nFontSize = 12;
  int m_nLineWidth = 0;
  bool m_bHangingPunctuation = false;
  int m_nIndent = 0;
  int m_nPenX = 0;
  int m_nMaxWidth = 0;
  size_t m_uAtomLimit = kDefaultAtomLimit;
  size_t m_uAtomCount = 0;
  std::deque<SRichLine> m_Lines;
};

}  // namespace OrbGui
