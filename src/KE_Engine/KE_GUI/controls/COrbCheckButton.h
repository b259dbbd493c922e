// A check box (style bit 0) or radio button (style bit 1). Checked, it shows
// the button's looks with the pressed set; unchecked, its own sets 6 to 9.
// A click toggles a check box; it checks a radio button and unchecks every
// sibling check button with the same id (ids of 0 or more form groups). A key
// press on it sends event 544 with the key.
#pragma once

#include "KE_GUI/controls/COrbButton.h"

namespace OrbGui {

enum CheckButtonImageIndex : int {
  IMG_UNCHECKED_NORMAL = 6,
  IMG_UNCHECKED_DISABLED = 7,
  IMG_UNCHECKED_HOVER = 8,
  IMG_UNCHECKED_PRESSED = 9,
};

enum CheckButtonStyle : uint32_t {
  CBS_CHECK_BOX = 0x00000001u,
  CBS_RADIO = 0x00000002u,
};

class COrbCheckButton : public COrbButton {
  ORB_DECLARE_WND_CLASS()

 public:
  /* 135 */ virtual void OnCheckChanged(bool bChecked);

  void SetCheck(bool bChecked);
  bool GetCheck() const { return m_bChecked != 0; }

  void OnCreate() override;
  bool IsType(uint32_t uType) override;
  void RenderBackground() override;
  CImageSet* GetImageSet(const ImageSetKey& key) override;
  void OnLButtonUp(unsigned uFlags, int x, int y) override;
  void OnKeyDown(unsigned uVk, intptr_t lParam) override;

 private:
  void UncheckGroup();

  uint8_t m_bChecked = 0;
  CImageSet m_ImageUnchecked[4];  // normal, disabled, hover, pressed
};

}  // namespace OrbGui
