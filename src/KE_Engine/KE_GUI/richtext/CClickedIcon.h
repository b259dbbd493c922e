// An icon that reports clicks (#I ddd text #I). It carries a text; when the
// icon has no picture the text is shown in its place as a link, so the
// atom can still be seen and clicked.
#pragma once

#include "KE_GUI/richtext/CIcon.h"

namespace OrbGui {

class CClickedIcon : public CIcon {
 public:
  CClickedIcon(const SRichStyle& style, int nIcon,
               std::shared_ptr<const SRichLinkRecord> pLink)
      : CIcon(style, nIcon, std::move(pLink)) {}

  ERichAtomKind GetKind() const override { return RAK_ClickedIcon; }
  void Draw(IRichTextCanvas& canvas, int dx, int dy) const override;
};

}  // namespace OrbGui
