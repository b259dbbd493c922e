// One row of the control-font table: the font, text colours and outline of
// one direct child control of a tool window.
#pragma once

#include <cstdint>
#include <string>

struct CNetChk_CtrlFontRecord {
  std::string m_strWndName;       // the window's name in its layout file
  std::string m_strCtrlName;      // a direct child of that window
  std::string m_strFontName;
  uint32_t m_uEnableColor = 0;    // normal state; 0 leaves the colour as it is
  uint32_t m_uMouseOverColor = 0;
  uint32_t m_uMouseDownColor = 0;
  uint32_t m_uEdgeColor = 0;      // outline of all three states; 0 leaves it
  uint8_t m_byFontSize = 0;
  uint8_t m_byEdgeMode = 0;
  bool m_bForceShowText = false;
};
