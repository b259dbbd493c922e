/*
 * Turns the allow-list setting into normalised program names and judges each command line against
 * them. IsAllowed scans the line, converted from GBK to UTF-8, for shell control characters and
 * counts its '>' signs, then checks any redirect target. It then hands the part before '>' to
 * IsProgramAllowed, which compares the first blank-separated word with the names.
 */
#include "netcheck/check/CNetChk_CommandPolicy.h"

#include <algorithm>
#include <cstring>

#include "platform/charset.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Characters that let a shell line do more than start one program.
bool IsShellControl(char c) {
  // '%' is refused because a batch file expands it as a variable reference.
  return c == '&' || c == '|' || c == ';' || c == '`' || c == '$' || c == '<' || c == '%' ||
         c == '\n' || c == '\r';
}

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Lower-cases ASCII only and strips one trailing ".exe" when something precedes it: "PING.EXE"
// gives "ping", while ".exe" stays ".exe".
std::string NormaliseProgram(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const std::string exe = ".exe";
  if (name.size() > exe.size() && name.compare(name.size() - exe.size(), exe.size(), exe) == 0) {
    name.resize(name.size() - exe.size());
  }
  return name;
}

// A redirection target must be one plain word, or the shell would read a
// different file name (or more than one) out of it.
bool IsPlainWord(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (IsBlank(c) || c == '"' || c == '\'' || c == '>') return false;
  }
  return true;
}

}  // namespace

const char* CNetChk_CommandPolicy::GetDefaultAllowList() {
  return "ping,ping6,tracert,pathping,nslookup,ipconfig,route,netstat,arp,"
         "tracepath,tracepath6,traceroute,traceroute6,mtr,ip,ifconfig,dig,host";
}

CNetChk_CommandPolicy::CNetChk_CommandPolicy(const std::string& strAllowList) {
  std::string name;
  // The index runs one past the end and reads a ',' there, so the last name is flushed. Empty
  // names from repeated separators are skipped: "ping, tracert;;ip" gives ping, tracert and ip.
  for (size_t i = 0; i <= strAllowList.size(); ++i) {
    char c = i < strAllowList.size() ? strAllowList[i] : ',';
    if (c == ',' || c == ';' || IsBlank(c)) {
      if (!name.empty()) m_vecPrograms.push_back(NormaliseProgram(platform::GbkToUtf8(name)));
      name.clear();
    } else {
      name.push_back(c);
    }
  }
}

bool CNetChk_CommandPolicy::IsAllowed(const std::string& strContent,
                                      const std::string& strTargetFile,
                                      std::string& strWhy) const {
  // In the converted line every byte of a multi-byte character is 0x80 or
  // above, so each ASCII byte is what the shell sees.
  const std::string line = platform::GbkToUtf8(strContent);
  size_t redirect = std::string::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (IsShellControl(line[i])) {
      strWhy = "含有不允许的控制字符";
      return false;
    }
    if (line[i] == '>') {
      if (redirect != std::string::npos) {
        strWhy = "含有多个重定向";
        return false;
      }
      redirect = i;
    }
  }

  std::string commandPart = line;
  if (redirect != std::string::npos) {
    // Everything after the '>' is the target. With target S1.txt, "ping host > S1.txt" passes,
    // while "ping >> x" has already failed above as two redirects.
    std::string target = Trim(line.substr(redirect + 1));
    if (target != platform::GbkToUtf8(strTargetFile) || !IsPlainWord(target)) {
      strWhy = "重定向目标不是目标文件";
      return false;
    }
    commandPart = line.substr(0, redirect);
  }
  if (!IsProgramAllowed(commandPart)) {
    strWhy = "程序不在允许列表中";
    return false;
  }
  return true;
}

bool CNetChk_CommandPolicy::IsProgramAllowed(const std::string& strCommandPart) const {
  std::string trimmed = Trim(strCommandPart);
  size_t end = 0;
  while (end < trimmed.size() && !IsBlank(trimmed[end])) ++end;
  // An empty or blank-only command part names no program and is refused.
  if (end == 0) return false;
  std::string program = NormaliseProgram(trimmed.substr(0, end));
  return std::find(m_vecPrograms.begin(), m_vecPrograms.end(), program) != m_vecPrograms.end();
}
