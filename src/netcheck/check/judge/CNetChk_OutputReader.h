// Reads what an ended command left into the report: its pipe output (as the
// ping reader or as it is) or the target file it wrote. A read that fails
// shows the failure display on the check view.
#pragma once

#include <cstdarg>
#include <string>

#include "netcheck/check/runner/CNetChk_CommandSlot.h"
#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/check/NetChkEngineContext.h"

class CNetChk_OutputReader {
 public:
  // Where the failure display goes and which step it names.
  struct Display {
    INetChkCheckView& m_View;
    int m_nStep;
    int m_nStepCount;
  };

  explicit CNetChk_OutputReader(const NetChkEngineContext& context) : m_Context(context) {}

  // pSlot null: a slot that does not exist. The ping figures go into the
  // slot's measurement.
  bool ParsePingOutput(CNetChk_CommandSlot* pSlot, const Display& display);
  bool ReadPipeOutput(CNetChk_CommandSlot* pSlot, const Display& display);
  // Reads and then deletes the target file.
  bool ReadTargetFile(const std::string& strTargetFile, const Display& display);

 private:
  bool TakePipeOutput(CNetChk_CommandSlot* pSlot, size_t uMaxBytes, std::string& strOut);
  // Takes the output into the report; on failure shows the failure display.
  bool AppendPipeOutput(CNetChk_CommandSlot* pSlot, size_t uMaxBytes, const Display& display,
                        std::string& strOutput);
  void ShowReadFailure(const Display& display, const char* szFormat, ...)
      __attribute__((format(gnu_printf, 3, 4)));

  const NetChkEngineContext& m_Context;
};
