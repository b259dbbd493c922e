// Where the command lists come from: the new configuration (net_check.xml,
// downloaded or cached in an encrypted container) or the old table.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/algorithm/string/replace.hpp>
#include <tinyxml.h>

#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"
#include "netcheck/app/CNetChk_Config.h"
#include "netcheck/app/CNetChk_Settings.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/check/CNetChk_CommandPolicy.h"
#include "netcheck/check/CNetChk_CryptContainer.h"
#include "platform/charset.h"
#include "platform/file_system.h"
#include "platform/http_download.h"
#include "platform/profile.h"

namespace {

// Loaded by initOldCommandMgr relative to the working directory, unlike the two files below, which
// are appended to GetModuleDirectory() with no separator added.
const char* const kOldTablePath = "./config/sys/NetChkOption.csv";
const char* const kUpdateUrlFile = "patch\\update_url.xml";
// The encrypted cache of the last accepted configuration: written by writeEncryptXml after a
// download loads, and read back by loadEncryptXml when every download fails.
const char* const kCacheFile = "net_check.xml";
// Buffer size handed to GetPrivateProfileString for both netcheck settings read in
// LoadCommandListSettings.
const size_t kSettingBufferSize = 1024;

// A function-local static, so the override exists before any caller uses it; empty means no
// override, and GetModuleDirectory then asks the platform.
std::string& ModuleDirectoryOverride() {
  static std::string directory;
  return directory;
}

// The configuration files carry no encoding declaration that counts: their
// bytes (GBK) are taken as they are. A file saved by an editor that puts the
// UTF-8 byte order mark in front is read all the same, the mark left out.
void ParseXml(TiXmlDocument& doc, const std::string& strText) {
  // On a text shorter than three bytes, compare reports a difference, so skip stays 0. For a text
  // that starts with the mark, parsing begins at the fourth byte. TIXML_ENCODING_LEGACY keeps
  // TinyXML from treating the bytes as UTF-8.
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  const size_t skip = strText.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  doc.Parse(strText.c_str() + skip, nullptr, TIXML_ENCODING_LEGACY);
}

// Gives "" for a null element or for one without text, so callers can compare or test the first
// byte without a null check; the pointer belongs to the element's document and lives only as long
// as that document.
const char* ElementText(const TiXmlElement* pElement) {
  const char* text = pElement ? pElement->GetText() : nullptr;
  return text ? text : "";
}

// Decimal conversion of a configuration number, kept in 32 bits.
int ToCommandType(const char* szText) {
  // Non-numeric text gives 0; a value past 32 bits keeps its low 32 bits, so "4294967300" becomes
  // 4.
  return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(szText, nullptr, 10)));
}

// Replaces the placeholders of every command. The server segment comes from
// the launcher's command line; it stands in a command line only when it passes
// the start-up check, otherwise "#IP#" stays and the command is refused.
void SubstitutePlaceholders(std::vector<NetChkCommand>& vecCommands, const std::string& strTarget) {
  // Checked once for the whole list. With an invalid segment "#IP#" stays in place and
  // KeepAllowedCommands refuses that command; "#FILE#" is replaced in either case.
  const bool segmentValid = CNetChk_Settings::IsValidSegment(g_DetailInfo.m_strServerIP);
  for (NetChkCommand& command : vecCommands) {
    if (segmentValid) boost::algorithm::replace_all(command.m_strContent, "#IP#", g_DetailInfo.m_strServerIP);
    boost::algorithm::replace_all(command.m_strContent, "#FILE#", strTarget);
  }
}

// Leaves out every command the policy refuses, naming it in the log.
void KeepAllowedCommands(std::vector<NetChkCommand>& vecCommands, const std::string& strTarget,
                         const CNetChk_CommandPolicy& policy) {
  // Refused commands drop out while kept ones keep their order. A command is moved only on the
  // path that continues, so the log line below always reads an intact command, and the swap
  // discards the moved-from entries.
  std::vector<NetChkCommand> kept;
  for (NetChkCommand& command : vecCommands) {
    std::string why;
    // A leftover placeholder is refused before the policy is asked, whatever the allow-list holds.
    if (command.m_strContent.find("#IP#") != std::string::npos) {
      why = "服务器网段不是点分地址";
    } else if (policy.IsAllowed(command.m_strContent, strTarget, why)) {
      kept.push_back(std::move(command));
      continue;
    }
    Log(WL_ERROR, M_Common, "%s 命令\"%s\"（%s）未通过安全检查：%s，已跳过",
        "CNetChk_CommandMgr::loadNewCommandMgrXml", command.m_strContent.c_str(),
        command.m_strDescription.c_str(), why.c_str());
  }
  vecCommands.swap(kept);
}

// The download addresses of patch\update_url.xml: net_check, then net_check2,
// net_check3 ... up to the first missing number. An element without text is
// left out with a log line.
bool ReadUpdateUrls(std::vector<std::string>& vecUrls) {
  const char* fn = "CNetChk_CommandMgr::initNewCommandMgr";
  std::string text;
  TiXmlDocument doc;
  // When the file cannot be read, the document stays empty and RootElement() is null, so the same
  // error path as a parse failure is taken.
  if (platform::ReadFileBytes((CNetChk_CommandMgr::GetModuleDirectory() + kUpdateUrlFile).c_str(), text))
    ParseXml(doc, text);
  const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
  if (!root) {
    Log(WL_ERROR, M_Common, "%s 读取update_url.xml失败", fn);
    return false;
  }
  // Without the first address the function fails, and Init falls back to the old table.
  if (!root->FirstChildElement("net_check")) {
    Log(WL_ERROR, M_Common, "%s update_url.xml中net_check未配置，请检查配表", fn);
    return false;
  }
  std::string name = "net_check";
  // name is looked up first and only then advanced. With net_check, net_check2 and net_check4
  // present, the loop reads two elements and stops at the missing net_check3. FirstChildElement
  // takes the first element of a name, so repeats are ignored. An empty result still returns true,
  // which leaves initNewCommandMgr with no address to fetch and only the cache to try.
  for (int number = 2; const TiXmlElement* element = root->FirstChildElement(name.c_str()); ++number) {
    const char* url = ElementText(element);
    if (*url) {
      vecUrls.push_back(url);
    } else {
      Log(WL_WARNING, M_Common, "%s update_url.xml中%s没有地址，已跳过", fn, name.c_str());
    }
    name = "net_check" + std::to_string(number);
  }
  return true;
}

}  // namespace

// The old table is tried whenever the new configuration is not taken. That covers no key, no
// update_url.xml, downloads and cache both unusable, a configuration asking for the old table, or
// a caught exception.
bool CNetChk_CommandMgr::Init() {
  if (initNewCommandMgr()) return true;
  return initOldCommandMgr();
}

bool CNetChk_CommandMgr::LoadCommandListSettings() {
  const std::string ini = CNetChk_Settings::GetIniPath();
  std::string key = platform::GetPrivateProfileString("netcheck", "CommandListKey", "",
                                                      kSettingBufferSize, ini.c_str());
  // A key shorter than CNetChk_CryptContainer::kKeySize is treated as absent; a longer one is cut
  // to kKeySize characters.
  m_strContainerKey =
      key.size() >= CNetChk_CryptContainer::kKeySize ? key.substr(0, CNetChk_CryptContainer::kKeySize) : "";
  // When the ini has no CommandAllowList, the policy's default list is used.
  m_strAllowList = platform::GetPrivateProfileString("netcheck", "CommandAllowList",
                                                     CNetChk_CommandPolicy::GetDefaultAllowList(),
                                                     kSettingBufferSize, ini.c_str());
  // Only the key decides the result; the allow-list always has a value.
  return !m_strContainerKey.empty();
}

// Passing an empty string restores the platform's directory.
void CNetChk_CommandMgr::SetModuleDirectoryForTest(const std::string& strDirectory) {
  ModuleDirectoryOverride() = strDirectory;
}

std::string CNetChk_CommandMgr::GetModuleDirectory() {
  if (!ModuleDirectoryOverride().empty()) return ModuleDirectoryOverride();
  return platform::GetModuleDirectory();
}

bool CNetChk_CommandMgr::initNewCommandMgr() {
  const char* fn = "CNetChk_CommandMgr::initNewCommandMgr";
  try {
    if (!LoadCommandListSettings()) {
      Log(WL_ERROR, M_Common, "%s netcheck.ini中未配置命令配置表密钥CommandListKey，无法读取新配置，使用旧配置表", fn);
      return false;
    }
    std::vector<std::string> urls;
    if (!ReadUpdateUrls(urls)) return false;

    // Addresses are tried in order. A failed fetch and a download that does not load both move on
    // to the next address. The first one that loads is sealed into the cache and ends the search,
    // so the cache is only written with text that loaded.
    for (const std::string& url : urls) {
      std::string data;
      if (!FetchData(url, data, m_nFetchTimeoutSec)) continue;
      std::string plain = Decrypt(data);
      if (loadNewCommandMgrXml(plain)) {
        writeEncryptXml(plain);
        return true;
      }
    }
    Log(WL_ERROR, M_Common, "%s网络检测命令配置表下载失败！", fn);
    // loadEncryptXml returns "" when the cache cannot be opened or decrypted, and an empty text
    // yields no root element, so this reports false instead of loading nothing.
    if (loadNewCommandMgrXml(loadEncryptXml())) return true;
    Log(WL_ERROR, M_Common, "%s本地网络检测命令配置表读取失败！", fn);
    return false;
  } catch (const std::exception& e) {
    Log(WL_ERROR, M_Common, "%s捕获异常%s！", fn, e.what());
    return false;
  }
}

bool CNetChk_CommandMgr::FetchData(const std::string& strUrl, std::string& strOut, int nTimeoutSec) {
  Log(WL_MUST, M_Logic, "%s==>%s开启下载", "FetchData", strUrl.c_str());
  platform::HttpDownloadOptions options;
  // Seconds become milliseconds for both timeouts, e.g. 30 gives 30000; the chunk size is 128 KiB.
  options.nConnectTimeoutMs = nTimeoutSec * 1000;
  options.nReceiveTimeoutMs = nTimeoutSec * 1000;
  options.uChunkSize = 131072;
  platform::HttpDownloadResult result = platform::HttpDownloadToMemory(strUrl, strOut, options);
  // Only kDone counts as success; each failing stage is logged with its own error code.
  switch (result.eStage) {
    case platform::HttpDownloadStage::kDone:
      Log(WL_INFO, M_Logic, "%s==>%s下载成功", "FetchData", strUrl.c_str());
      return true;
    case platform::HttpDownloadStage::kOpen:
      Log(WL_ERROR, M_Logic, "InternetOpen failed:%d", result.nError);
      return false;
    case platform::HttpDownloadStage::kOpenUrl:
      Log(WL_ERROR, M_Logic, "InternetOpenUrl failed:%d %s", result.nError, strUrl.c_str());
      return false;
    case platform::HttpDownloadStage::kRead:
      Log(WL_ERROR, M_Logic, "InternetReadFile failed:%d", result.nError);
      return false;
  }
  // A stage outside the listed ones is a failure too.
  return false;
}

// Expected shape: a root holding Config (with UseOld and ShowAdvice) and Commands, whose child
// elements of any name carry type, value and tips. Nothing is stored into members until every
// check has passed, so on false the manager is as it was.
bool CNetChk_CommandMgr::loadNewCommandMgrXml(const std::string& strXml) {
  const char* fn = "CNetChk_CommandMgr::loadNewCommandMgrXml";
  TiXmlDocument doc;
  ParseXml(doc, strXml);
  const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
  if (!root) {
    Log(WL_ERROR, M_Common, "%s载入新配置失败！%s", fn, strXml.c_str());
    return false;
  }
  const TiXmlElement* config = root->FirstChildElement("Config");
  if (!config) {
    Log(WL_ERROR, M_Common, "%s net_check.xml配表错误！", fn);
    return false;
  }
  // Only the exact text "1" counts. A Config that asks for the old table makes the load fail, so
  // initNewCommandMgr tries the next address and then the cache.
  if (std::string(ElementText(config->FirstChildElement("UseOld"))) == "1") {
    Log(WL_MUST, M_Common, "%s 使用旧配置表", fn);
    return false;
  }
  const bool showAdvice = std::string(ElementText(config->FirstChildElement("ShowAdvice"))) == "1";

  std::vector<NetChkCommand> serial;
  std::map<int, std::vector<NetChkCommand>> groups;
  const TiXmlElement* commands = root->FirstChildElement("Commands");
  for (const TiXmlElement* node = commands ? commands->FirstChildElement() : nullptr; node;
       node = node->NextSiblingElement()) {
    const char* type = node->Attribute("type");
    const char* value = node->Attribute("value");
    const char* tips = node->Attribute("tips");
    // A node lacking any of the three attributes is skipped rather than failing the load.
    if (!type || !value || !tips) {
      Log(WL_WARNING, M_Common, "%s 命令节点<%s>缺少type、value或tips属性，已跳过", fn, node->Value());
      continue;
    }
    NetChkCommand command;
    command.m_nType = ToCommandType(type);
    command.m_strContent = value;
    command.m_strDescription = tips;
    // Types 4 and 5 are collected per type into parallel groups; every other type stays in the
    // serial list in document order.
    if (command.m_nType == 4 || command.m_nType == 5) {
      groups[command.m_nType].push_back(std::move(command));
    } else {
      serial.push_back(std::move(command));
    }
  }

  // For a server named S1 the target is "S1.txt". It fills "#FILE#" and is the only file a ">" may
  // name.
  const std::string target = g_DetailInfo.m_strServerName + ".txt";
  const CNetChk_CommandPolicy policy(m_strAllowList);
  SubstitutePlaceholders(serial, target);
  KeepAllowedCommands(serial, target, policy);
  for (auto it = groups.begin(); it != groups.end();) {
    SubstitutePlaceholders(it->second, target);
    KeepAllowedCommands(it->second, target, policy);
    // A group whose commands were all refused is erased, so later lookups find no group rather
    // than an empty one.
    it = it->second.empty() ? groups.erase(it) : std::next(it);
  }
  if (serial.empty() && groups.empty()) {
    Log(WL_ERROR, M_Common, "%s net_check.xml中没有可执行的命令！", fn);
    return false;
  }
  std::string why;
  if (!IsRunnableConfiguration(groups, why)) {
    Log(WL_ERROR, M_Common, "%s net_check.xml的命令无法执行：%s", fn, why.c_str());
    return false;
  }

  m_byShowAdvice = showAdvice ? 1 : 0;
  m_mapParallel = std::move(groups);
  // Serial commands are appended to what m_vecSerial already holds, while the groups replace
  // m_mapParallel.
  m_vecSerial.insert(m_vecSerial.end(), serial.begin(), serial.end());
  m_strTargetFile = target;
  return true;
}

bool CNetChk_CommandMgr::initOldCommandMgr() {
  const char* fn = "CNetChk_CommandMgr::initOldCommandMgr";
  CTabFile table;
  if (!table.Load(kOldTablePath, ',', true)) {
    Log(WL_ERROR, M_Common, "%s网络检测命令配置表%s加载失败！\n", fn, kOldTablePath);
    // Both failures in this function also show a message box besides the log line.
    KEKernal_ShowKernelBox("网络检测命令配置表加载失败!");
    return false;
  }

  const std::string& segment = g_DetailInfo.m_strServerIP;
  const size_t lastDot = segment.rfind('.');
  const std::string prefix = lastDot == std::string::npos ? segment : segment.substr(0, lastDot);

  bool matched = false;
  // Every row from row 1 whose segment column equals the prefix adds a serial command in table
  // order. Each match overwrites m_strTargetFile, so the last matching row's target file wins.
  for (unsigned row = 1; row < table.GetRowCount(); ++row) {
    if (prefix != table.GetString(row, "机房网段")) continue;
    matched = true;
    m_strTargetFile = table.GetString(row, "目标文件");
    NetChkCommand command;
    command.m_nType = ToCommandType(table.GetString(row, "命令类型"));
    command.m_strContent = table.GetString(row, "命令内容");
    command.m_strDescription = table.GetString(row, "命令描述");
    m_vecSerial.push_back(std::move(command));
  }
  if (!matched) {
    Log(WL_ERROR, M_Common, "%s找不到服务器%s对应的大区网段%s！\n", fn,
        g_DetailInfo.m_strServerName.c_str(), prefix.c_str());
    KEKernal_ShowKernelBox("匹配大区网段地址失败!");
    return false;
  }
  return true;
}

std::string CNetChk_CommandMgr::loadEncryptXml() {
  const std::string path = GetModuleDirectory() + kCacheFile;
  std::string bytes;
  // An unreadable cache yields "", which loadNewCommandMgrXml rejects.
  if (!platform::ReadFileBytes(path.c_str(), bytes)) {
    Log(WL_ERROR, M_Common, "%s %s打开失败", "CNetChk_CommandMgr::loadEncryptXml", path.c_str());
    return "";
  }
  return Decrypt(bytes);
}

void CNetChk_CommandMgr::writeEncryptXml(const std::string& strXml) {
  const char* fn = "CNetChk_CommandMgr::writeEncryptXml";
  const std::string path = GetModuleDirectory() + kCacheFile;
  const std::string bytes = Encrypt(strXml);
  // An empty sealed result means nothing is written, and the existing cache file is left as it
  // was.
  if (bytes.empty()) {
    Log(WL_ERROR, M_Common, "%s 没有配置密钥，未写入%s", fn, path.c_str());
    return;
  }
  // "wb" truncates an existing cache before writing.
  FILE* file = platform::OpenFile(path.c_str(), "wb");
  if (!file) {
    Log(WL_ERROR, M_Common, "%s %s打开失败", fn, path.c_str());
    return;
  }
  const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
  // fclose is called in every case; a failed close or a short write is logged with the platform
  // error code.
  if (std::fclose(file) != 0 || written != bytes.size()) {
    Log(WL_ERROR, M_Common, "%s %s写入失败，错误码 %d", fn, path.c_str(), platform::GetLastError());
  }
}

std::string CNetChk_CommandMgr::Encrypt(const std::string& strPlain) {
  std::string sealed;
  CNetChk_CryptContainer::Seal(strPlain, m_strContainerKey, sealed);
  return sealed;
}

// Only OR_OK yields text. OR_LENGTH_BEYOND throws, and the catch in initNewCommandMgr handles it;
// the other failures return "", which no load accepts. OR_BAD_SIZE is reported on stderr, not in
// the log.
std::string CNetChk_CommandMgr::Decrypt(const std::string& strCipher) {
  std::string plain;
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
  // A result outside the listed ones also gives "".
  return "";
}
