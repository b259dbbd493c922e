/*
 * Keeps signed-in staff in a map from cookie token to name, CSRF token and last-use time, guarded
 * by m_Mutex. Create adds a session, Find looks one up and refreshes it, and Remove deletes one.
 * Sessions idle past the limit are dropped when Find meets them, or by Prune once the map is full.
 */
#include "CDesk_StaffSessions.h"

#include "CDesk_PasswordHash.h"

CDesk_StaffSessions::Session CDesk_StaffSessions::Create(const std::string& strName, int64_t nNowMs,
                                                         std::string& strToken) {
  // The session token and the CSRF token are drawn separately, so knowing one reveals nothing of
  // the other.
  Session session{strName, CDesk_PasswordHash::RandomToken(32), nNowMs};
  strToken = CDesk_PasswordHash::RandomToken(32);
  std::lock_guard<std::mutex> lock(m_Mutex);
  // Prune does not lock; it relies on the lock taken just above.
  if (m_mapSessions.size() >= kMaxSessions) Prune(nNowMs);
  m_mapSessions[strToken] = session;
  return session;
}

bool CDesk_StaffSessions::Find(const std::string& strToken, int64_t nNowMs, Session& out) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  auto it = m_mapSessions.find(strToken);
  if (it == m_mapSessions.end()) return false;
  if (nNowMs - it->second.nLastUseMs > kIdleLimitMs) {
    m_mapSessions.erase(it);
    return false;
  }
  it->second.nLastUseMs = nNowMs;
  out = it->second;
  return true;
}

void CDesk_StaffSessions::Remove(const std::string& strToken) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_mapSessions.erase(strToken);
}

void CDesk_StaffSessions::Prune(int64_t nNowMs) {
  for (auto it = m_mapSessions.begin(); it != m_mapSessions.end();) {
    // Drops every session idle past the limit.
    it = nNowMs - it->second.nLastUseMs > kIdleLimitMs ? m_mapSessions.erase(it) : std::next(it);
  }
  // Still full: the oldest session makes room.
  if (m_mapSessions.size() >= kMaxSessions) {
    // Evicts the least recently used session, leaving room for exactly one more.
    auto oldest = m_mapSessions.begin();
    for (auto it = m_mapSessions.begin(); it != m_mapSessions.end(); ++it) {
      if (it->second.nLastUseMs < oldest->second.nLastUseMs) oldest = it;
    }
    m_mapSessions.erase(oldest);
  }
}
