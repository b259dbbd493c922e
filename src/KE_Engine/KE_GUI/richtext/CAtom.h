// One laid-out piece of rich text: its place inside the text (relative to the
// text's top-left corner), its size, the style it was written in and, for
// clickable atoms, the link record it reports.
#pragma once

#include <memory>
#include <string>

#include "KE_GUI/richtext/IRichTextCanvas.h"
#include "KE_GUI/richtext/RichTextTypes.h"

namespace OrbGui {

class CAtom {
 public:
  CAtom(const SRichStyle& style, std::shared_ptr<const SRichLinkRecord> pLink)
      : m_Style(style), m_pLink(std::move(pLink)) {}
  virtual ~CAtom() = default;

  virtual ERichAtomKind GetKind() const = 0;
  // Draws the atom with the text's origin at (dx, dy).
  virtual void Draw(IRichTextCanvas& canvas, int dx, int dy) const = 0;

  // The link record of a clickable atom, null for the others.
  const SRichLinkRecord* GetLink() const { return m_pLink.get(); }
  const std::shared_ptr<const SRichLinkRecord>& GetLinkPtr() const { return m_pLink; }
  const SRichStyle& GetStyle() const { return m_Style; }
  // The text an atom shows (or, for a clickable icon, the text it carries).
  const std::string& GetText() const { return m_strText; }
  void AppendText(const char* pBytes, int nBytes) { m_strText.append(pBytes, nBytes); }

  int m_nX = 0;
  int m_nY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;

 protected:
  SRichStyle m_Style;
  std::shared_ptr<const SRichLinkRecord> m_pLink;
  std::string m_strText;
};

}  // namespace OrbGui
