// The settings and report fields of the tool: filled by start-up, read by the
// check engine and the uploader, which get it by reference. Every text is a
// GBK byte string.
#pragma once

#include <cstdint>
#include <string>

// What the account field holds until the player names an account: the
// default user name of the settings and the report form's prompt.
inline constexpr char kNetChkAccountPrompt[] = "请输入游戏账号";

struct CNetChk_Config {
  // IPv4 address of the platform server in network byte order, resolved from
  // Domain at start-up; all bits set = no address.
  uint32_t m_uPlatformAddr = 0xFFFFFFFFu;
  std::string m_strDomain;            // platform host name, also the HOST header
  std::string m_strPage;              // path of the page that takes the report
  int m_nPort = 80;                   // platform TCP port
  int m_nUploadLimitMs = 180000;      // longest time an upload may take
  uint8_t m_byUploadDone = 0;         // 1 once the server's reply was read
  std::string m_strServerReply;       // text of the platform server's reply
  std::string m_strUserName = kNetChkAccountPrompt;  // report field UserName
  std::string m_strQuestionType = "网络检测";    // report field QuestionType
  std::string m_strServerName;        // report field ServerName
  std::string m_strServerIP;          // server network segment (dotted IPv4 text)
  std::string m_strGroupName;         // server group (region) name
  std::string m_strNetType;           // player's carrier, report field NetType
  std::string m_strDescription;       // player's own description
  std::string m_strCheckContent;      // the report text, report field CheckContent
};
