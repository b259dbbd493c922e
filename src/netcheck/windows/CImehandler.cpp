#include "netcheck/windows/CImehandler.h"

#include "KE_GUI/core/COrbWnd.h"
#include "platform/text_input.h"

const char* const CImehandler::kSoundFolder = "./Sound/ui/";

namespace {

// The context is a process-wide value: taken on the first call, kept after.
bool g_bContextTaken = false;

}  // namespace

void CImehandler::EnableIme(bool bOn) {
  g_bContextTaken = true;
  platform::EnableTextInput(bOn);
}

std::string CImehandler::SoundPath(const char* szSoundName) {
  return std::string(kSoundFolder) + (szSoundName ? szSoundName : "");
}

void CImehandler::PlaySound(OrbGui::COrbWnd* pWnd, const char* szSoundName) {
  const std::string strPath = SoundPath(szSoundName);
  (void)strPath;  // the tool is silent
}

void CImehandler::OnEditChar(OrbGui::COrbWnd* pEdit, int nCaret) {
  if (!pEdit) return;
  const std::string strText = pEdit->GetText();
  pEdit->SetText(strText.c_str());
}
