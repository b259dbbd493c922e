/*
 * Decides which client address a request stands for, given its connection peer and an optional
 * X-Forwarded-For list. The list is believed only when the peer appears in the trusted proxies
 * given at construction, compared as exact strings. Resolve reads the list from the right and
 * returns the first address that is not trusted. It falls back to the peer when it meets a
 * non-address or runs out of hops.
 */
#include "CDesk_ClientAddress.h"

#include <arpa/inet.h>

#include <algorithm>

#include "CDesk_Config.h"

CDesk_ClientAddress::CDesk_ClientAddress(std::vector<std::string> vecTrustedProxies)
    : m_vecTrusted(std::move(vecTrustedProxies)) {}

bool CDesk_ClientAddress::IsAddress(const std::string& strText) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, strText.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, strText.c_str(), buffer) == 1;
}

bool CDesk_ClientAddress::IsTrusted(const std::string& strAddress) const {
  return std::find(m_vecTrusted.begin(), m_vecTrusted.end(), strAddress) != m_vecTrusted.end();
}

std::string CDesk_ClientAddress::Resolve(const std::string& strPeer,
                                         const std::string* pForwarded) const {
  if (!pForwarded || !IsTrusted(strPeer)) return strPeer;
  const std::vector<std::string> hops = CDesk_Config::SplitList(*pForwarded);
  for (auto it = hops.rbegin(); it != hops.rend(); ++it) {
    // A hop that is not an address ends the trust: what stands left of it
    // was written by the client.
    if (!IsAddress(*it)) return strPeer;
    if (!IsTrusted(*it)) return *it;
  }
  return strPeer;
}
