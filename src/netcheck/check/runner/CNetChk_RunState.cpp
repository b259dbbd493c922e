/*
 * Holds what a run shares: the command list, the engine context, the slots, the step state, and
 * the view and main window it reports to. View and MainWindow fall back to shared objects that
 * ignore every call, so a run without windows goes the same way. FatalError logs the text, shows
 * an error box, closes the main window and sets the activity idle.
 */
#include "netcheck/check/runner/CNetChk_RunState.h"

#include <cstdarg>

#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_ErrorBox.h"

namespace {

// A run that no window shows (before the tool's windows exist, after they
// are gone, in the command-line tools) goes on the same and shows nothing.
class CNoCheckView final : public INetChkCheckView {
 public:
  void SetProgress(int, int, NetChkProgressState) override {}
  void SetCheckingInfo(const std::string&) override {}
  void SetContents(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&, const std::string&) override {}
  void EnableUpload(bool) override {}
  void ShowAdvice(NetChkResultCode) override {}
};

// A single instance, made on first use. It holds no state, so every run can share it.
INetChkCheckView& NoCheckView() {
  static CNoCheckView s_View;
  return s_View;
}

// The same for the main window: nothing to flash or close.
class CNoMainWindow final : public INetChkMainWindow {
 public:
  void Flash(int) override {}
  void Close() override {}
};

INetChkMainWindow& NoMainWindow() {
  static CNoMainWindow s_Window;
  return s_Window;
}

}  // namespace

CNetChk_RunState::CNetChk_RunState(const CNetChk_CommandList& list,
                                   const NetChkEngineContext& context)
    : m_List(list), m_Context(context) {
  // Each slot gets its own index, which its log lines name.
  for (int nSlot = 0; nSlot < kSlotCount; ++nSlot)
    m_pSlots[nSlot] = std::make_unique<CNetChk_CommandSlot>(nSlot);
}

CNetChk_CommandSlot* CNetChk_RunState::SlotOrNull(int nSlot) {
  // An index out of range gives null instead of reading past m_pSlots.
  return nSlot >= 0 && nSlot < kSlotCount ? m_pSlots[nSlot].get() : nullptr;
}

INetChkCheckView& CNetChk_RunState::View() { return m_pView ? *m_pView : NoCheckView(); }

INetChkMainWindow& CNetChk_RunState::MainWindow() {
  return m_pMainWindow ? *m_pMainWindow : NoMainWindow();
}

const std::string& CNetChk_RunState::Text(const char* szKey) const {
  return m_Context.m_Resources.GetMessage(szKey);
}

int CNetChk_RunState::StepCount() const {
  return m_Steps.StepCount(static_cast<int>(m_List.m_vecSerial.size()));
}

void CNetChk_RunState::FatalError(const char* szFormat, ...) {
  va_list args;
  va_start(args, szFormat);
  std::string strText = KEKernal_FormatTextV(szFormat, args);
  va_end(args);
  Log(WL_ERROR, M_Logic, "%s", strText.c_str());
  NetChk_ShowErrorBox("出现致命错误，请将联系客服！");
  // This goes through MainWindow(), so when no window is set nothing is closed.
  MainWindow().Close();
  m_Context.m_Activity.SetActivityState(INetChkActivity::kIdle);
}
