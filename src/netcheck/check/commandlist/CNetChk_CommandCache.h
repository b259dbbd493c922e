// The command list's container key (netcheck.ini) and command rules
// (CNetChk_CommandPolicy::kRuleTablePath), and the encrypted cache
// net_check.xml in the executable's folder.
#pragma once

#include <string>

#include "netcheck/check/policy/CNetChk_CommandPolicy.h"

class CNetChk_CommandCache {
 public:
  // Reads the container key (CommandListKey) from section "netcheck" of
  // .\netcheck.ini and the command rule table. False when no usable key (32
  // bytes or more) is configured.
  bool LoadSettings();
  const CNetChk_CommandPolicy& GetPolicy() const { return m_Policy; }

  // The container of CNetChk_CryptContainer with the configured key. Encrypt
  // gives "" without a key. Decrypt gives "" for a container of a wrong size
  // (with a line on the error stream) or without a key, and throws
  // std::out_of_range when the length word claims more than the blocks hold.
  std::string Encrypt(const std::string& strPlain) const;
  std::string Decrypt(const std::string& strCipher) const;

  // The plain list of the cache file, "" when it cannot be read or opened.
  std::string Load(const std::string& strModuleDir) const;
  // Seals the plain list into the cache file, replacing the old one in one
  // step; a failure is logged and leaves the old cache as it was.
  void Save(const std::string& strModuleDir, const std::string& strXml) const;

 private:
  std::string m_strContainerKey;  // first 32 bytes of CommandListKey, "" = none
  CNetChk_CommandPolicy m_Policy;  // what a downloaded command may be
};
