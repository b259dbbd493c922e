// A clickable run of text (#X, #Z, #O and #p links): drawn underlined,
// reports its link record when clicked.
#pragma once

#include "KE_GUI/richtext/CText.h"

namespace OrbGui {

class CBtn : public CText {
 public:
  CBtn(const SRichStyle& style, std::shared_ptr<const SRichLinkRecord> pLink)
      : CText(style, std::move(pLink)) {}

  ERichAtomKind GetKind() const override { return RAK_Button; }
  void Draw(IRichTextCanvas& canvas, int dx, int dy) const override;
};

}  // namespace OrbGui
