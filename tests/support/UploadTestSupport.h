// Shared pieces of the upload tests: recorded result display, an uploader's
// seams of its own (record, activity, the four outcome texts, frame clock),
// settings for a loopback server, and a driver that runs the frame loop's
// Update until the upload ends.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "KE_Kernal/misc/CKEKernal_FPS.h"
#include "netcheck/platform_client/CNetChk_UploadMgr.h"
#include "netcheck/platform_client/INetChk_CommitFormView.h"
#include "netcheck/platform_client/INetChk_MsgBoxView.h"
#include "support/TestSeams.h"

class RecordingViews : public INetChk_CommitFormView, public INetChk_MsgBoxView {
 public:
  bool IsFormVisible() const override { return m_bVisible; }
  void HideForm() override {
    m_vecCalls.push_back("hide");
    m_bVisible = false;
  }
  void SetFormState(bool bUnlocked) override {
    m_vecCalls.push_back(bUnlocked ? "unlock" : "lock");
  }
  // A message in the warning look is recorded as "warn:", one in the
  // information look as "msg:".
  void ShowMsg(const std::string& strText, Look eLook) override {
    m_vecCalls.push_back((eLook == Look::kWarning ? "warn:" : "msg:") + strText);
    m_vecMessages.push_back(strText);
  }

  bool m_bVisible = true;
  std::vector<std::string> m_vecCalls;
  std::vector<std::string> m_vecMessages;
};

// The four outcome texts as the string table would hold them (GBK), in the
// table's own form: a header row "name,msg" and one row per key.
std::string UploadMessageTable();

// What app/ would hand an uploader, held by the test.
struct UploadSeams {
  UploadSeams();
  NetChkUploadContext Context() {
    return NetChkUploadContext{m_Config, m_Activity, m_Resources, m_FPS};
  }

  CNetChk_Config m_Config;
  RecordingActivity m_Activity;
  KeyTextResources m_Resources;  // with the four outcome texts
  CKEKernal_FPS m_FPS;
};

// Settings for an upload to 127.0.0.1:nPort with a known carrier (so no
// lookup runs unless strNetType is empty).
void SetUpSettings(CNetChk_Config& config, unsigned short uPort,
                   const std::string& strNetType = "中国电信");

// Calls Update as the main loop would, with the frame clock following the
// wall clock, until the upload ends or wallLimit passes. Returns the longest
// single Update call.
std::chrono::milliseconds DriveUntilIdle(CNetChk_UploadMgr& mgr, CKEKernal_FPS& fps,
                                         std::chrono::milliseconds wallLimit);
