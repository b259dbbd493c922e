// A desktop that shows nothing: it records the boxes and window calls it is
// asked for and answers boxes with a chosen button. Installed for its
// lifetime in place of the program's desktop.
#pragma once

#include <string>
#include <vector>

#include "platform/desktop.h"

class RecordingDesktop : public platform::Desktop {
 public:
  RecordingDesktop() : m_pPrevious(&platform::GetDesktop()) { platform::InstallDesktop(this); }
  ~RecordingDesktop() override { platform::InstallDesktop(m_pPrevious); }
  RecordingDesktop(const RecordingDesktop&) = delete;
  RecordingDesktop& operator=(const RecordingDesktop&) = delete;

  struct Box {
    std::string strTextUtf8;
    std::string strCaptionUtf8;
    std::vector<int> vecButtons;
    int nDefault;
  };

  int ShowMessageBox(const std::string& textUtf8, const std::string& captionUtf8,
                     const std::vector<platform::MessageBoxButton>& buttons, int defaultId,
                     unsigned) override {
    Box box{textUtf8, captionUtf8, {}, defaultId};
    for (const platform::MessageBoxButton& b : buttons) box.vecButtons.push_back(b.id);
    m_vecBoxes.push_back(box);
    return m_nAnswer;
  }
  platform::WindowHandle ActiveWindow() override { return m_hActive; }
  void ShowWindow(platform::WindowHandle window) override { m_vecShown.push_back(window); }
  void ShowMouseCursor() override {}
  std::string OpenGLRendererString() override { return std::string(); }

  int m_nAnswer = 0;  // 0: the box could not be shown
  platform::WindowHandle m_hActive = nullptr;
  std::vector<Box> m_vecBoxes;
  std::vector<platform::WindowHandle> m_vecShown;

 private:
  platform::Desktop* m_pPrevious;
};
