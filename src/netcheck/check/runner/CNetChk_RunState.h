// What the parts of a run share: the command list and the engine's context,
// the two execution slots, the step arithmetic, the check view and the main
// window, and the fatal error that ends the tool.
#pragma once

#include <memory>
#include <string>

#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/check/runner/CNetChk_CommandSlot.h"
#include "netcheck/check/runner/CNetChk_RunSteps.h"
#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/INetChkMainWindow.h"
#include "netcheck/check/NetChkEngineContext.h"

class CNetChk_RunState {
 public:
  static constexpr int kSlotCount = CNetChk_WorkFiles::kSlotCount;

  CNetChk_RunState(const CNetChk_CommandList& list, const NetChkEngineContext& context);

  CNetChk_CommandSlot& Slot(int nSlot) { return *m_pSlots[nSlot]; }
  // Null for a slot that does not exist.
  CNetChk_CommandSlot* SlotOrNull(int nSlot);
  // The view set by the tool, else one that shows nothing.
  INetChkCheckView& View();
  // The window set by the tool, else one that is not there.
  INetChkMainWindow& MainWindow();
  const std::string& Text(const char* szKey) const;
  int StepCount() const;

  // Logs the text, shows the fatal error box, ends the main window and
  // leaves the checking state.
  void FatalError(const char* szFormat, ...) __attribute__((format(gnu_printf, 2, 3)));

  const CNetChk_CommandList& m_List;
  const NetChkEngineContext& m_Context;
  CNetChk_RunSteps m_Steps;
  INetChkCheckView* m_pView = nullptr;
  INetChkMainWindow* m_pMainWindow = nullptr;

 private:
  std::unique_ptr<CNetChk_CommandSlot> m_pSlots[kSlotCount];
};
