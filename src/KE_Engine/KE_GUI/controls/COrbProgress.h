// A progress bar: the normal background (unless style bit 0) and the bar set
// (10) clipped to the filled fraction, from the left or, vertical, from the
// bottom. A fraction that gives more than 0 but less than 1 pixel shows 1.
#pragma once

#include "KE_GUI/core/COrbWnd.h"

namespace OrbGui {

enum ProgressImageIndex : int { IMG_BAR = 10 };
enum ProgressStyle : uint32_t { PBS_NO_BACKGROUND = 0x00000001u };

class COrbProgress : public COrbWnd {
  ORB_DECLARE_WND_CLASS()

 public:
  void SetPos(float fValue) { m_fValue = fValue; }
  void SetRange(float fMaximum) { m_fMaximum = fMaximum; }
  float GetPos() const { return m_fValue; }
  float GetRange() const { return m_fMaximum; }
  void SetVertical(bool b) { m_bVertical = b; }

  // The part of the bar drawn now, in root pixels (empty at 0).
  OrbRect GetFilledRect() const;

  void OnCreate() override;
  void RenderBackground() override;
  CImageSet* GetImageSet(const ImageSetKey& key) override;

 private:
  OrbRect BarBox() const;

  CImageSet m_ImageBar;
  float m_fValue = 0.f;
  float m_fMaximum = 100.f;
  bool m_bVertical = false;
};

}  // namespace OrbGui
