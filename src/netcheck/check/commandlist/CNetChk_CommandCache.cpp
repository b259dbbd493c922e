/*
 * Keeps the command list between runs in net_check.xml in the module folder, sealed by
 * CNetChk_CryptContainer under a key read from the ini. LoadSettings must come first: it fixes the
 * key and loads the policy rule table. Load reads and opens the file, returning "" on any failure.
 * Save seals the text and writes it atomically, and writes nothing when sealing yields no bytes.
 */
#include "netcheck/check/commandlist/CNetChk_CommandCache.h"

#include <cstdio>
#include <stdexcept>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/policy/CNetChk_CommandPolicy.h"
#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "netcheck/common/CNetChk_ConfigChecks.h"
#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/profile.h"

namespace {

const char* const kCacheFile = "net_check.xml";
const size_t kSettingBufferSize = 1024;

}  // namespace

bool CNetChk_CommandCache::LoadSettings() {
  const std::string ini = CNetChk_ConfigChecks::GetIniPath();
  std::string key = platform::ReadProfileString("netcheck", "CommandListKey", "",
                                                      kSettingBufferSize, ini.c_str());
  // Only the first kKeySize characters are kept. A shorter value leaves no key, and LoadSettings
  // returns false.
  m_strContainerKey = key.size() >= CNetChk_CryptContainer::kKeySize
                          ? key.substr(0, CNetChk_CryptContainer::kKeySize)
                          : "";
  // The rule table is loaded whether or not a key was found.
  m_Policy.LoadRuleTable(CNetChk_CommandPolicy::kRuleTablePath);
  return !m_strContainerKey.empty();
}

std::string CNetChk_CommandCache::Encrypt(const std::string& strPlain) const {
  std::string sealed;
  // Seal's result is not checked here; an empty result reaches Save, which treats it as no key.
  CNetChk_CryptContainer::Seal(strPlain, m_strContainerKey, sealed);
  return sealed;
}

std::string CNetChk_CommandCache::Decrypt(const std::string& strCipher) const {
  std::string plain;
  // Only OR_OK yields text. A length field beyond the data throws std::out_of_range to the caller;
  // the other failures give "" after a message.
  switch (CNetChk_CryptContainer::Open(strCipher, m_strContainerKey, plain)) {
    case CNetChk_CryptContainer::OR_OK:
      return plain;
    case CNetChk_CryptContainer::OR_BAD_SIZE:
      std::fprintf(stderr, "%s\n", platform::GbkToConsole("源文件错误").c_str());
      return "";
    case CNetChk_CryptContainer::OR_LENGTH_BEYOND:
      throw std::out_of_range("加密文件的长度字段超出数据");
    case CNetChk_CryptContainer::OR_BAD_KEY:
      Log(WL_ERROR, M_Common, "%s 没有配置密钥，无法解密", "CNetChk_CommandMgr::Decrypt");
      return "";
  }
  // Reached only for a result outside the listed cases.
  return "";
}

std::string CNetChk_CommandCache::Load(const std::string& strModuleDir) const {
  const std::string path = strModuleDir + kCacheFile;
  std::string bytes;
  // A missing or unreadable file returns "", just as a failed decryption does.
  if (!platform::ReadFileBytes(path.c_str(), bytes)) {
    Log(WL_ERROR, M_Common, "%s %s打开失败", "CNetChk_CommandMgr::loadEncryptXml", path.c_str());
    return "";
  }
  return Decrypt(bytes);
}

void CNetChk_CommandCache::Save(const std::string& strModuleDir, const std::string& strXml) const {
  const char* fn = "CNetChk_CommandMgr::writeEncryptXml";
  const std::string path = strModuleDir + kCacheFile;
  const std::string bytes = Encrypt(strXml);
  // An empty sealed text is taken as no key configured, and the cache file is not touched.
  if (bytes.empty()) {
    Log(WL_ERROR, M_Common, "%s 没有配置密钥，未写入%s", fn, path.c_str());
    return;
  }
  // Written beside the old cache and renamed over it: a full disk or a kill
  // half-way leaves the old cache whole, so the next start without a
  // connection still has its list.
  if (!platform::WriteFileAtomic(path.c_str(), bytes))
    Log(WL_ERROR, M_Common, "%s %s写入失败，错误码 %d，原有的缓存保持不变", fn, path.c_str(),
        platform::GetLastError());
}
