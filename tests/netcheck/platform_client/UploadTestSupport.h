// Shared pieces of the upload tests: recorded result display, message texts,
// settings set up for a loopback server, and a driver that runs the frame
// loop's Update until the upload ends.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "netcheck/platform_client/CNetChk_UploadMgr.h"
#include "netcheck/platform_client/INetChk_CommitFormView.h"
#include "netcheck/platform_client/INetChk_MsgBoxView.h"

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
  void ShowMsg(const std::string& strText) override {
    m_vecCalls.push_back("msg:" + strText);
    m_vecMessages.push_back(strText);
  }

  bool m_bVisible = true;
  std::vector<std::string> m_vecCalls;
  std::vector<std::string> m_vecMessages;
};

// The four outcome texts as a string table would hold them.
std::map<std::string, std::string> UploadMessages();

// Points the uploader at the recorded views and the texts above.
void UseRecording(CNetChk_UploadMgr& mgr, RecordingViews& views);

// Settings for an upload to 127.0.0.1:nPort with a known carrier (so no
// lookup runs unless strNetType is empty).
void SetUpSettings(unsigned short uPort, const std::string& strNetType = "中国电信");

// Calls Update as the main loop would, with the frame clock following the
// wall clock, until the upload ends or fWallLimit passes. Returns the longest
// single Update call.
std::chrono::milliseconds DriveUntilIdle(CNetChk_UploadMgr& mgr,
                                         std::chrono::milliseconds wallLimit);
