#include "KE_GUI/core/CWndProperty.h"

namespace OrbGui {

namespace {

constexpr uint32_t kFrameOuterColour = 0xFFFFFFE1u;
constexpr uint32_t kFrameInnerColour = 0xFF000000u;

}  // namespace

// The frame set starts as two untextured pieces: the outer rectangle and a
// black one inset by a pixel on the right and bottom. Create sizes them.
CWndProperty::CWndProperty() : m_strFontName("宋体") {
  m_ImageFrame.m_vecPieces.resize(2);
  m_ImageFrame.m_vecPieces[0].m_uColour = kFrameOuterColour;
  m_ImageFrame.m_vecPieces[1].m_uColour = kFrameInnerColour;
}

}  // namespace OrbGui
