/*
 * Builds the log line for a check the player stopped, from the engine's run position: it names the
 * step and, where there is one, the content of the serial command.
 */
#include "netcheck/windows/CNetChkStopLogText.h"

#include "KE_Kernal/misc/KEKernal_Helper.h"

namespace {

const std::string& ContentAt(const NetChkRunPosition& position, int nIndex) {
  static const std::string s_strNone;
  if (nIndex < 0 || nIndex >= static_cast<int>(position.m_vecSerialContents.size()))
    return s_strNone;
  return position.m_vecSerialContents[static_cast<size_t>(nIndex)];
}

std::string SerialText(int nStep, const std::string& strContent) {
  return KEKernal_FormatText("玩家手动终止检测，目前执行到第 %d 条批处理，内容为 %s", nStep,
                             strContent.c_str());
}

}  // namespace

std::string CNetChkStopLogText::Build(const NetChkRunPosition& position) {
  const int nStep = position.m_nCurrentStep;
  if (!position.m_bNewMode) return SerialText(nStep, ContentAt(position, nStep));
  if (nStep < 2)
    return KEKernal_FormatText("玩家手动终止检测，目前执行到第 %d 条批处理（并行）", nStep);
  // In new mode the serial list starts after the two parallel steps, so step 4 names serial
  // command 2.
  return SerialText(nStep, ContentAt(position, nStep - 2));
}
