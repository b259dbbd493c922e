// Signed-in staff: a random session token (the cookie) maps to the staff name
// and the CSRF token every change must carry. Sessions end after eight hours
// without use, at sign-out, and with the process.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class CDesk_StaffSessions {
 public:
  static constexpr int64_t kIdleLimitMs = 8LL * 3600 * 1000;
  static constexpr size_t kMaxSessions = 10000;

  struct Session {
    std::string strName;
    std::string strCsrf;
    int64_t nLastUseMs = 0;
  };

  // A new session; its token is written into strToken.
  Session Create(const std::string& strName, int64_t nNowMs, std::string& strToken);
  // The session of a token, refreshed; false when unknown or expired.
  bool Find(const std::string& strToken, int64_t nNowMs, Session& out);
  void Remove(const std::string& strToken);

 private:
  void Prune(int64_t nNowMs);

  std::mutex m_Mutex;
  std::unordered_map<std::string, Session> m_mapSessions;
};
