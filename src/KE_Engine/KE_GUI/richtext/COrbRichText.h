// The rich text markup parser: turns GBK markup (bytes in memory) into atoms
// laid out in lines for a given width and font size. Any byte other than '#'
// is text; after '#' one command character chooses what happens:
//   ##            a literal '#'
//   #ddd          icon ddd
//   #B #C #D #G #G(1) #J #K #M #N #R #V #V(1) #W #Y #m   fixed colours
//   #c(n)         colour n (signed 32-bit ARGB); #c(-1) or #c() the default;
//                 ',' or '$' after the number start further parameters
//   #n            default colour, style flags and the #E index cleared
//   #r            line break
//   #b #u #d      style flags (set, toggled, set)
//   #E d, #E(n)   size index, size value; #e d, #e(n) effect index, value
//   #L dd         indent column for the next lines; starts a new line
//   #U ddd        layout value
//   #S+ #S-       save the state, restore the last saved state
//   #A #F #f #l #P  layout commands without a visible effect here
//   #I #X #Z #O #p  links (CRichLinkMatcher); without their terminator the
//                 command letter is dropped and the rest is read on as text
// Any other command character is skipped; the end of the text ends parsing.
// Also keeps a selection between two points of the text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "KE_GUI/richtext/CRichLayout.h"
#include "KE_GUI/richtext/RichTextTypes.h"

namespace OrbGui {

class CRichLinkMatcher;
class IRichTextCanvas;
class IRichTextMetrics;

class COrbRichText {
 public:
  // Background of selected text.
  static constexpr uint32_t kSelectionColour = 0x802F80EDu;

  void SetMetrics(IRichTextMetrics* pMetrics) { m_Layout.SetMetrics(pMetrics); }
  void SetFontSize(int nSize) { m_Layout.SetFontSize(nSize); }
  void SetWidth(int nWidth) { m_Layout.SetLineWidth(nWidth); }
  void SetHangingPunctuation(bool b) { m_Layout.SetHangingPunctuation(b); }
  int GetWidth() const { return m_Layout.GetLineWidth(); }
  void SetDefaultColour(uint32_t uColour) { m_uDefaultColour = uColour; }
  uint32_t GetDefaultColour() const { return m_uDefaultColour; }
  void SetAtomLimit(size_t uLimit) { m_Layout.SetAtomLimit(uLimit); }

  // Replaces the content with the markup and lays it out.
  void SetText(const char* pText, size_t uLength);
  void SetText(std::string_view text) { SetText(text.data(), text.size()); }
  // Lays the stored markup out again (after a change of width or font).
  void Relayout();
  void Clear();
  const std::string& GetMarkup() const { return m_strMarkup; }

  const CRichLayout& GetLayout() const { return m_Layout; }
  const std::deque<SRichLine>& GetLines() const { return m_Layout.GetLines(); }
  size_t GetAtomCount() const { return m_Layout.GetAtomCount(); }
  int GetTextHeight() const { return m_Layout.GetTextHeight(); }
  int GetTextWidth() const { return m_Layout.GetTextWidth(); }
  const CAtom* HitTest(int x, int y) const { return m_Layout.HitTest(x, y); }
  // Removes lines from the top until at most uLimit atoms are left.
  size_t PopUpAtoms(size_t uLimit) { return m_Layout.PopUpAtoms(uLimit); }

  // Draws the lines that meet the rows [nTop, nBottom) of the text, with the
  // text's origin at (dx, dy).
  void Draw(IRichTextCanvas& canvas, int dx, int dy, int nTop, int nBottom) const;

  // Selection between two points in text coordinates, in reading order.
  void StartSelection(int x, int y);
  void ExtendSelection(int x, int y);
  void ClearSelection() { m_bSelecting = false; }
  bool HasSelection() const;
  // The selected characters of text atoms, lines joined by CR LF.
  std::string GetSelectedText() const;

 private:
  struct SSavedState {
    SRichStyle style;
    int nIndentColumns = 0;
  };
  struct STextPos {
    size_t uLine = 0;
    int nX = 0;
  };

  void Parse();
  // Each returns the offset to go on from; uPos is the offset of the '#'.
  size_t ParseCommand(size_t uPos, CRichLinkMatcher& matcher);
  size_t ParseColour(size_t uPos);
  size_t ParseValue(size_t uPos, int& nDigitValue, int& nParenValue);
  size_t ParseLink(char cCommand, size_t uPos, CRichLinkMatcher& matcher);
  size_t EmitChar(size_t uPos);
  void EmitLinkText(const std::string& strText, const std::shared_ptr<const SRichLinkRecord>& pLink);
  void SetColour(uint32_t uColour);
  void SetIndentColumns(int nColumns);

  STextPos PosAt(int x, int y) const;
  // The x range of the selection on line uLine; false when it has none there.
  bool SelectionOnLine(size_t uLine, int& nLeft, int& nRight) const;

  CRichLayout m_Layout;
  std::string m_strMarkup;
  uint32_t m_uDefaultColour = 0xFFFFFFFFu;

  SRichStyle m_Style;
  int m_nIndentColumns = 0;
  std::vector<SSavedState> m_SavedStates;
  bool m_bDirty = true;

  bool m_bSelecting = false;
  STextPos m_SelAnchor;
  STextPos m_SelFocus;
};

}  // namespace OrbGui
