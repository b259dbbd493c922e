// What the tool windows ask of the program around them: the check run, the
// upload, the end of the program, the configuration record, the texts and
// control fonts, and the frame clock. app/ implements it; window tests hand a
// fake of their own, so no window reaches a process-wide object itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CNetChk_Config;
class CNetChk_UtilResMgr;

// Where the check engine is, for the log line of a stop by the player.
struct NetChkRunPosition {
  int m_nCurrentStep = 0;
  bool m_bNewMode = false;
  int m_nParallelGroupCount = 0;
  // The content text of each command of the serial list, in order.
  std::vector<std::string> m_vecSerialContents;
};

class INetChkToolHost {
 public:
  virtual ~INetChkToolHost() = default;

  // Starts a check run at the given command.
  virtual void Start(int nStep) = 0;
  // Stops every running command of the check engine.
  virtual void StopCheck() = 0;
  // Starts sending the report with the account and description of the
  // configuration record.
  virtual void StartUpload() = 0;
  // Sends the destroy message to the program window, which ends the program.
  virtual void DestroyProgramWindow() = 0;
  // Shows the report window over the main check window.
  virtual void ShowReportWindow() = 0;
  virtual NetChkRunPosition GetRunPosition() const = 0;

  virtual CNetChk_Config& GetConfig() = 0;
  // The message texts by key and the control-font records.
  virtual const CNetChk_UtilResMgr& GetResources() const = 0;
  // Frame-clock milliseconds, truncated to 32 bits.
  virtual uint32_t GetFrameClockMs() const = 0;
  // Opens a web address in the browser (the message box's links); false, with
  // a log line, when it cannot. By default the desktop's browser.
  virtual bool OpenWebAddress(const std::string& strUrl);
};
