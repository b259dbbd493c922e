// A numbered picture (#ddd). An icon without a picture takes no space and
// draws nothing.
#pragma once

#include "KE_GUI/richtext/CAtom.h"

namespace OrbGui {

class CIcon : public CAtom {
 public:
  CIcon(const SRichStyle& style, int nIcon,
        std::shared_ptr<const SRichLinkRecord> pLink = nullptr)
      : CAtom(style, std::move(pLink)), m_nIcon(nIcon) {}

  ERichAtomKind GetKind() const override { return RAK_Icon; }
  void Draw(IRichTextCanvas& canvas, int dx, int dy) const override;

  int GetIcon() const { return m_nIcon; }
  // Whether a picture was found for the icon when it was laid out.
  bool HasPicture() const { return m_bHasPicture; }
  void SetHasPicture(bool b) { m_bHasPicture = b; }

 protected:
  int m_nIcon;
  bool m_bHasPicture = false;
};

}  // namespace OrbGui
