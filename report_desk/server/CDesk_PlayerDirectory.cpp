/*
 * Loads the known accounts and servers from text, reading a file fully and then splitting it into
 * lines. Loading the accounts or the servers clears the previous set first, and lookups go by
 * exact trimmed text.
 */
#include "CDesk_PlayerDirectory.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "CDesk_Config.h"

namespace {

// Calls fn on every line that is neither blank nor a comment, trimmed.
template <typename Fn>
bool ForEachLine(std::string_view bytes, Fn fn) {
  // A leading UTF-8 byte order mark is skipped. nLine counts every line, skipped ones too, so an
  // error names the file's own line number.
  size_t uStart = 0;
  int nLine = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") uStart = 3;
  while (uStart < bytes.size()) {
    size_t uEnd = bytes.find('\n', uStart);
    if (uEnd == std::string_view::npos) uEnd = bytes.size();
    std::string_view line = bytes.substr(uStart, uEnd - uStart);
    uStart = uEnd + 1;
    ++nLine;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty() || line.front() == '#') continue;
    // The first callback that returns false stops the walk, and the false is passed back up.
    if (!fn(std::string(line), nLine)) return false;
  }
  return true;
}

bool ReadWhole(const std::string& strPath, std::string& strBytes) {
  // Binary mode keeps the bytes as they are on disk; the CR left by CR LF is trimmed later.
  std::ifstream in(strPath, std::ios::binary);
  if (!in) return false;
  std::stringstream buffer;
  buffer << in.rdbuf();
  strBytes = buffer.str();
  return true;
}

}  // namespace

// Any non-blank, non-comment line is an account; a repeated line is stored once.
void CDesk_PlayerDirectory::ReadAccounts(std::string_view bytes) {
  m_setAccounts.clear();
  ForEachLine(bytes, [this](const std::string& line, int) {
    m_setAccounts.insert(line);
    return true;
  });
}

bool CDesk_PlayerDirectory::ReadServers(std::string_view bytes, std::string& strError) {
  m_mapServers.clear();
  return ForEachLine(bytes, [&](const std::string& line, int nLine) {
    // The line must split into exactly three parts by CDesk_Config::SplitList. A later line with
    // the same server name replaces the earlier one.
    const std::vector<std::string> parts = CDesk_Config::SplitList(line);
    if (parts.size() != 3) {
      strError = "server line " + std::to_string(nLine) + " is not \"name,group,segment\"";
      return false;
    }
    m_mapServers[parts[0]] = ServerInfo{parts[1], parts[2]};
    return true;
  });
}

// The accounts are read before the servers. If the servers file fails, the new accounts are kept
// and the call returns false.
bool CDesk_PlayerDirectory::LoadFiles(const std::string& strAccounts, const std::string& strServers,
                                      std::string& strError) {
  std::string bytes;
  if (!ReadWhole(strAccounts, bytes)) {
    strError = "cannot read the accounts file " + strAccounts;
    return false;
  }
  ReadAccounts(bytes);
  if (!ReadWhole(strServers, bytes)) {
    strError = "cannot read the servers file " + strServers;
    return false;
  }
  return ReadServers(bytes, strError);
}

const CDesk_PlayerDirectory::ServerInfo* CDesk_PlayerDirectory::FindServer(
    const std::string& strName) const {
  // The pointer stays valid until the servers are read again.
  auto it = m_mapServers.find(strName);
  return it == m_mapServers.end() ? nullptr : &it->second;
}
