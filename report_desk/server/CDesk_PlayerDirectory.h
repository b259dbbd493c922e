// The accounts and game servers the desk knows, read from two UTF-8 text
// files: the accounts one per line; the servers one per line as
// "name,group,segment" (the group and segment are stored with each report,
// since the tool's form names only the server). Blank lines and lines
// starting with '#' are skipped. Read once at start.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

class CDesk_PlayerDirectory {
 public:
  struct ServerInfo {
    std::string strGroup;
    std::string strSegment;
  };

  void ReadAccounts(std::string_view bytes);
  // False with strError on a line without its three parts.
  bool ReadServers(std::string_view bytes, std::string& strError);
  bool LoadFiles(const std::string& strAccounts, const std::string& strServers, std::string& strError);

  bool HasAccount(const std::string& strName) const { return m_setAccounts.count(strName) != 0; }
  // nullptr for an unknown server.
  const ServerInfo* FindServer(const std::string& strName) const;

  size_t AccountCount() const { return m_setAccounts.size(); }
  size_t ServerCount() const { return m_mapServers.size(); }

 private:
  std::unordered_set<std::string> m_setAccounts;
  std::unordered_map<std::string, ServerInfo> m_mapServers;
};
