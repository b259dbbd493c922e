/*
 * Wires an upload manager to RecordingViews, which act as both the form and the message box. It
 * also gives the manager a fixed message table and fills the global settings for an upload to a
 * loopback server. DriveUntilIdle then calls Update in a loop, advancing the global frame clock by
 * wall time, until the manager stops running or a wall limit passes.
 */
#include "UploadTestSupport.h"

#include <thread>

#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/app/CNetChk_Global.h"
#include "platform/socket.h"

std::map<std::string, std::string> UploadMessages() {
  return {{"Ntc_Uploade_Success", "上报成功，编号%d"},
          {"Ntc_Uploade_IN10MIN", "十分钟内已上报，编号%d"},
          {"Ntc_Uploade_UnameWrong", "账号不存在%d"},
          {"Ntc_Uploade_Failed", "上报失败，结果在%s"}};
}

void UseRecording(CNetChk_UploadMgr& mgr, RecordingViews& views) {
  mgr.SetViews(&views, &views);
  const auto texts = UploadMessages();
  // The lambda captures its own copy of the table, so it stays valid after this function returns;
  // an unknown key yields an empty text.
  mgr.SetMessageSource([texts](const std::string& strKey) {
    auto it = texts.find(strKey);
    return it == texts.end() ? std::string() : it->second;
  });
}

void SetUpSettings(unsigned short uPort, const std::string& strNetType) {
  g_DetailInfo.m_uPlatformAddr = platform::inet_addr("127.0.0.1");
  g_DetailInfo.m_strDomain = "127.0.0.1";
  g_DetailInfo.m_strPage = "/netcheck/report.asp";
  g_DetailInfo.m_nPort = uPort;
  // A limit of 180000 ms, with the done flag and the stored reply cleared, so each test starts
  // from an upload that has not run.
  g_DetailInfo.m_nUploadLimitMs = 180000;
  g_DetailInfo.m_byUploadDone = 0;
  g_DetailInfo.m_strServerReply.clear();
  g_DetailInfo.m_strUserName = "koru_player";
  g_DetailInfo.m_strQuestionType = "网络检测";
  g_DetailInfo.m_strServerName = "一区";
  g_DetailInfo.m_strNetType = strNetType;
  g_DetailInfo.m_strDescription = "a b-c";
  g_DetailInfo.m_strCheckContent = "line1\r\nline2\r\n";
}

std::chrono::milliseconds DriveUntilIdle(CNetChk_UploadMgr& mgr,
                                         std::chrono::milliseconds wallLimit) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // The clock is set relative to its value at entry, so earlier tests that moved it do not shift
  // this run's elapsed times.
  const double dBase = g_NetChkGlobal.GetFPS().m_nTotalPassMS;
  std::chrono::milliseconds longest{0};
  while (mgr.IsRunning() && Clock::now() - start < wallLimit) {
    const auto before = Clock::now();
    // For example, 250 ms of wall time after start sets the frame clock to its starting value plus
    // 250.0.
    g_NetChkGlobal.GetFPS().m_nTotalPassMS =
        dBase + std::chrono::duration<double, std::milli>(before - start).count();
    mgr.Update();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    if (spent > longest) longest = spent;
    // The short sleep lets the server and any network work progress between frames, as a real
    // frame loop would.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return longest;
}
