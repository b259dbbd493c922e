// The address a request comes from: the peer of the connection, or, when the
// peer is one of the configured proxies, the address its X-Forwarded-For names
// (read from the right, the first address that is not itself a trusted
// proxy). A forwarded address from any other peer is ignored, so a player
// cannot claim someone else's address.
#pragma once

#include <string>
#include <vector>

class CDesk_ClientAddress {
 public:
  explicit CDesk_ClientAddress(std::vector<std::string> vecTrustedProxies);

  // pForwarded is the X-Forwarded-For header or nullptr.
  std::string Resolve(const std::string& strPeer, const std::string* pForwarded) const;

  // True for a dotted IPv4 or a textual IPv6 address.
  static bool IsAddress(const std::string& strText);

 private:
  bool IsTrusted(const std::string& strAddress) const;

  std::vector<std::string> m_vecTrusted;
};
