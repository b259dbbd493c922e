/*
 * Turns a decrypted net_check.xml into a command list. Load parses the text, and stops when Config
 * is missing or asks for the old table. It then collects the children of Commands: types 4 and 5
 * go into their groups and every other type into the serial list. Each command has its #IP# and
 * #FILE# placeholders replaced and is then checked against the policy; a group that loses all its
 * commands is dropped. The list is changed only after the result holds at least one command and
 * passes IsRunnable.
 */
#include "netcheck/check/commandlist/CNetChk_CommandXml.h"

#include <iterator>

#include <tinyxml.h>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/policy/CNetChk_CommandPolicy.h"
#include "netcheck/common/CNetChk_ConfigChecks.h"

namespace {

const char* const kFunction = "CNetChk_CommandMgr::loadNewCommandMgrXml";


// Replaces every occurrence of strFrom in strText, left to right; the
// replacement itself is never searched again.
void ReplaceAll(std::string& strText, const std::string& strFrom, const std::string& strTo) {
  // Searching resumes just after the inserted text. For example, "#IP#x#IP#" with "10.0.0" is
  // replaced at 0, and the next search starts at 6, where it finds the second "#IP#".
  for (size_t uPos = strText.find(strFrom); uPos != std::string::npos;
       uPos = strText.find(strFrom, uPos + strTo.size())) {
    strText.replace(uPos, strFrom.size(), strTo);
  }
}

bool IsGroupType(int nType) { return nType == kCommandGroupA || nType == kCommandGroupB; }

// Replaces the placeholders of every command. The server segment comes from
// the launcher's command line; it stands in a command line only when it passes
// the start-up check, otherwise "#IP#" stays and the command is refused.
void SubstitutePlaceholders(std::vector<NetChkCommand>& vecCommands, const std::string& strSegment,
                            const std::string& strTarget) {
  const bool segmentValid = CNetChk_ConfigChecks::IsValidSegment(strSegment);
  for (NetChkCommand& command : vecCommands) {
    // With an invalid segment, "#IP#" is left in the command, so KeepAllowedCommands refuses it.
    // "#FILE#" is still replaced.
    if (segmentValid) ReplaceAll(command.m_strContent, "#IP#", strSegment);
    ReplaceAll(command.m_strContent, "#FILE#", strTarget);
  }
}

// Leaves out every command the policy refuses, naming it in the log.
void KeepAllowedCommands(std::vector<NetChkCommand>& vecCommands, const std::string& strTarget,
                         const CNetChk_CommandPolicy& policy) {
  std::vector<NetChkCommand> kept;
  for (NetChkCommand& command : vecCommands) {
    std::string why;
    // This is checked before the policy, so the policy never sees a command whose segment was not
    // filled in.
    if (command.m_strContent.find("#IP#") != std::string::npos) {
      why = "服务器网段不是点分地址";
    } else if (policy.IsAllowed(command.m_strContent, strTarget, why)) {
      kept.push_back(std::move(command));
      continue;
    }
    Log(WL_ERROR, M_Common, "%s 命令\"%s\"（%s）未通过安全检查：%s，已跳过", kFunction,
        command.m_strContent.c_str(), command.m_strDescription.c_str(), why.c_str());
  }
  // The survivors replace the vector in their original order.
  vecCommands.swap(kept);
}

// The Config element's switches; false when the file asks for the old table
// or has no Config.
bool ReadSwitches(const TiXmlElement* root, bool& bShowAdvice) {
  const TiXmlElement* config = root->FirstChildElement("Config");
  if (!config) {
    Log(WL_ERROR, M_Common, "%s net_check.xml配表错误！", kFunction);
    return false;
  }
  // Only the exact text "1" counts; a missing UseOld or any other text, such as "true", keeps the
  // new configuration.
  if (std::string(CNetChk_CommandXml::ElementText(config->FirstChildElement("UseOld"))) == "1") {
    Log(WL_MUST, M_Common, "%s 使用旧配置表", kFunction);
    return false;
  }
  bShowAdvice = std::string(CNetChk_CommandXml::ElementText(config->FirstChildElement("ShowAdvice"))) == "1";
  return true;
}

void ReadCommands(const TiXmlElement* root, std::vector<NetChkCommand>& serial,
                  NetChkCommandGroups& groups) {
  const TiXmlElement* commands = root->FirstChildElement("Commands");
  // Without a Commands element nothing is read, and Load then fails because no command is left.
  for (const TiXmlElement* node = commands ? commands->FirstChildElement() : nullptr; node;
       node = node->NextSiblingElement()) {
    const char* type = node->Attribute("type");
    const char* value = node->Attribute("value");
    const char* tips = node->Attribute("tips");
    // All three attributes must be present; empty values are accepted.
    if (!type || !value || !tips) {
      Log(WL_WARNING, M_Common, "%s 命令节点<%s>缺少type、value或tips属性，已跳过", kFunction,
          node->Value());
      continue;
    }
    NetChkCommand command;
    // Text that is not a number converts to 0, so such a command becomes a ping command.
    command.m_nType = NetChk_ToCommandType(type);
    command.m_strContent = value;
    command.m_strDescription = tips;
    if (IsGroupType(command.m_nType))
      groups[command.m_nType].push_back(std::move(command));
    else
      serial.push_back(std::move(command));
  }
}

}  // namespace

void CNetChk_CommandXml::ParseDocument(TiXmlDocument& doc, const std::string& strText) {
  static const char kByteOrderMark[] = "\xEF\xBB\xBF";
  // compare copes with strings shorter than 3 bytes, which then simply have no mark skipped.
  const size_t skip = strText.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
  // TIXML_ENCODING_LEGACY takes the GBK bytes as they are, without converting them as UTF-8.
  doc.Parse(strText.c_str() + skip, nullptr, TIXML_ENCODING_LEGACY);
}

const char* CNetChk_CommandXml::ElementText(const TiXmlElement* pElement) {
  // Both a null element and an element without text give "", so callers can compare the result
  // without a null check.
  const char* text = pElement ? pElement->GetText() : nullptr;
  return text ? text : "";
}

bool CNetChk_CommandXml::Load(const std::string& strXml, const Context& context,
                              CNetChk_CommandList& list) {
  TiXmlDocument doc;
  ParseDocument(doc, strXml);
  // A parse error or a document with no root element fails in the same way.
  const TiXmlElement* root = doc.Error() ? nullptr : doc.RootElement();
  if (!root) {
    Log(WL_ERROR, M_Common, "%s载入新配置失败！%s", kFunction, strXml.c_str());
    return false;
  }
  bool showAdvice = false;
  if (!ReadSwitches(root, showAdvice)) return false;

  std::vector<NetChkCommand> serial;
  NetChkCommandGroups groups;
  ReadCommands(root, serial, groups);

  // For example, server name "S1" makes the target "S1.txt", which is used for #FILE# and passed
  // to the policy.
  const std::string target = context.strServerName + ".txt";
  // A default-constructed policy is used when the context carries none.
  const CNetChk_CommandPolicy noRules;
  const CNetChk_CommandPolicy& policy = context.pPolicy ? *context.pPolicy : noRules;
  SubstitutePlaceholders(serial, context.strSegment, target);
  KeepAllowedCommands(serial, target, policy);
  for (auto it = groups.begin(); it != groups.end();) {
    SubstitutePlaceholders(it->second, context.strSegment, target);
    KeepAllowedCommands(it->second, target, policy);
    // erase returns the next entry, so the loop neither skips a group nor steps past an erased
    // one.
    it = it->second.empty() ? groups.erase(it) : std::next(it);
  }
  if (serial.empty() && groups.empty()) {
    Log(WL_ERROR, M_Common, "%s net_check.xml中没有可执行的命令！", kFunction);
    return false;
  }
  std::string why;
  if (!CNetChk_CommandList::IsRunnable(groups, why)) {
    Log(WL_ERROR, M_Common, "%s net_check.xml的命令无法执行：%s", kFunction, why.c_str());
    return false;
  }

  // The list is assigned only here, after every check has passed, so a false return earlier leaves
  // it unchanged.
  list.m_bShowAdvice = showAdvice;
  list.m_mapParallel = std::move(groups);
  list.m_vecSerial.insert(list.m_vecSerial.end(), serial.begin(), serial.end());
  list.m_strTargetFile = target;
  return true;
}
