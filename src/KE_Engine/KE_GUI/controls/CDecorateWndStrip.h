// The simpler decorations: "one" (the image base path is one picture,
// stretched to the window), "hor" (左 中 右: ends at their natural width, the
// middle stretched across) and "ver" (上 中 下: ends at their natural height,
// the middle stretched down).
#pragma once

#include "KE_GUI/controls/IDecorateWndType.h"

namespace OrbGui {

class CDecorateWndStrip : public IDecorateWndType {
 public:
  enum EKind { KIND_ONE, KIND_HOR, KIND_VER };
  explicit CDecorateWndStrip(EKind eKind) : m_eKind(eKind) {}
  const char* GetTypeName() const override;
  void BuildImageSet(CImageSet& set, const std::string& strImageBase, int nWidth,
                     int nHeight) const override;

 private:
  EKind m_eKind;
};

}  // namespace OrbGui
