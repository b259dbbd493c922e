// The property record of a window: everything the layout loader fills and
// Destroy resets by assigning a freshly constructed record.
#pragma once

#include <cstdint>
#include <string>

#include "KE_GUI/core/CImageSet.h"

namespace OrbGui {

class COrbGUIManager;
struct CFontSlot;

struct CWndProperty {
  CWndProperty();

  COrbGUIManager* m_pManager = nullptr;  // null: not created
  uint32_t m_uStyle = 0;
  uint32_t m_uLayer = 0;  // stacking layer among the root's children
  uint32_t m_uType = 0;   // WndType
  std::string m_strText;
  std::string m_strName;
  int m_nX = 0;  // absolute, root pixels
  int m_nY = 0;
  int m_nWidth = 0;
  int m_nHeight = 0;
  uint32_t m_uID = 0xFFFFFFFFu;
  uint32_t m_uAnchor = 0;
  float m_fAlpha = 1.0f;
  float m_fFade = 0.0f;
  uint8_t m_bEnabled = 1;
  uint8_t m_bVisible = 1;
  uint8_t m_bPressed = 0;
  uint8_t m_bActive = 0;
  uint8_t m_bAutoDelete = 0;
  uint8_t m_bTopFlag = 0;
  std::string m_strFontName;  // "宋体"
  uint8_t m_nFontSize = 0;
  uint8_t m_nFontSizeUsed = 0;
  CFontSlot* m_pFont = nullptr;
  int m_nDragGrabX = 0;
  int m_nDragGrabY = 0;
  // A drag may move the window (SetMovable). Off by default: a control that
  // followed the mouse would leave its place in the layout.
  uint8_t m_bMovable = 0;
  CImageSet m_ImageExtra;     // image set 0
  CImageSet m_ImageNormal;    // image set 2
  CImageSet m_ImageDisabled;  // image set 3
  uint32_t m_uTextColour[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};  // normal, disabled
  uint32_t m_uEdgeColour[2] = {0, 0};
  float m_fTextParam[2] = {0.f, 0.f};
  CImageSet m_ImageFrame;  // image set 1
  std::string m_strTipImages[4];
  std::string m_strExtraText;
  std::string m_strTipText;
  std::string m_strTipText2;
  std::string m_strTipTitle;
  std::string m_strTipExtra;
  std::string m_strSoundNames[3];  // press, show, hide
};

}  // namespace OrbGui
