// A run of text in one colour and style, on one line.
#pragma once

#include "KE_GUI/richtext/CAtom.h"

namespace OrbGui {

class CText : public CAtom {
 public:
  CText(const SRichStyle& style, std::shared_ptr<const SRichLinkRecord> pLink = nullptr)
      : CAtom(style, std::move(pLink)) {}

  ERichAtomKind GetKind() const override { return RAK_Text; }
  void Draw(IRichTextCanvas& canvas, int dx, int dy) const override;

 protected:
  // Draws the run with bold and underline as its flags ask.
  void DrawRun(IRichTextCanvas& canvas, int dx, int dy, uint32_t uFlags) const;
};

}  // namespace OrbGui
