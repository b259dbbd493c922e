/*
 * Supplies the upload tests with fixed outcome texts, loopback settings and a frame-loop driver.
 * One key/text table feeds both the string-table form and the seams' resources. DriveUntilIdle
 * advances the frame clock with the wall clock, calls Update every few milliseconds and keeps the
 * slowest call.
 */
#include "support/UploadTestSupport.h"

#include <thread>

#include "platform/socket.h"

namespace {

const char* const kUploadMessages[][2] = {
    {"Ntc_Uploade_Success", "上报成功，编号%d"},
    {"Ntc_Uploade_IN10MIN", "十分钟内已上报，编号%d"},
    {"Ntc_Uploade_UnameWrong", "账号不存在%d"},
    {"Ntc_Uploade_Failed", "上报失败，结果在%s"},
};

}  // namespace

// After the header, each row is key, comma, text and CRLF, in table order.
std::string UploadMessageTable() {
  std::string strTable = "name,msg\r\n";
  for (const auto& row : kUploadMessages) strTable += std::string(row[0]) + "," + row[1] + "\r\n";
  return strTable;
}

UploadSeams::UploadSeams() {
  // Adds the four outcome texts beside the keys the resources already map to themselves.
  for (const auto& row : kUploadMessages) m_Resources.m_mapMessages[row[0]] = row[1];
}

void SetUpSettings(CNetChk_Config& config, unsigned short uPort, const std::string& strNetType) {
  config.m_uPlatformAddr = platform::inet_addr("127.0.0.1");
  config.m_strDomain = "127.0.0.1";
  config.m_strPage = "/netcheck/report.asp";
  config.m_nPort = uPort;
  config.m_nUploadLimitMs = 180000;
  config.m_byUploadDone = 0;
  config.m_strServerReply.clear();
  config.m_strUserName = "koru_player";
  config.m_strQuestionType = "网络检测";
  config.m_strServerName = "一区";
  config.m_strNetType = strNetType;
  config.m_strDescription = "a b-c";
  config.m_strCheckContent = "line1\r\nline2\r\n";
}

std::chrono::milliseconds DriveUntilIdle(CNetChk_UploadMgr& mgr, CKEKernal_FPS& fps,
                                         std::chrono::milliseconds wallLimit) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // Frame time resumes from the clock's current value, so a base of 5000 ms with 120 ms elapsed
  // gives 5120.
  const double dBase = fps.m_nTotalPassMS;
  std::chrono::milliseconds longest{0};
  while (mgr.IsRunning() && Clock::now() - start < wallLimit) {
    const auto before = Clock::now();
    fps.m_nTotalPassMS = dBase + std::chrono::duration<double, std::milli>(before - start).count();
    mgr.Update();
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - before);
    if (spent > longest) longest = spent;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return longest;
}
