/*
 * Holds the newest command list in two forms, the UTF-8 text the staff wrote and its sealed GBK
 * form, guarded by one mutex so download and staff threads can read while Publish replaces it.
 * Load fills both from the store at start. Publish checks, converts, seals and stores a new list,
 * then swaps the copy held in memory. UpdateUrlXml depends only on the configured addresses.
 */
#include "CDesk_CommandPublisher.h"

#include <tinyxml.h>

#include "CDesk_Html.h"
#include "CDesk_Log.h"
#include "CDesk_ReportForm.h"
#include "netcheck/check/commandlist/CNetChk_CommandXml.h"
#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"
#include "platform/charset.h"

namespace {
const size_t kMaxListBytes = 256 * 1024;
}

CDesk_CommandPublisher::CDesk_CommandPublisher(IDesk_ReportStore& store, std::string strKey,
                                               std::vector<std::string> vecUrls)
    : m_Store(store), m_strKey(std::move(strKey)), m_vecUrls(std::move(vecUrls)) {}

// The store is read outside the lock. When the store has no list, the fields that were held stay
// as they were.
void CDesk_CommandPublisher::Load() {
  std::string xml, sealed;
  if (!m_Store.LatestCommandList(xml, sealed)) return;
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_strXml.swap(xml);
  m_strSealed.swap(sealed);
  m_bHave = true;
}

std::string CDesk_CommandPublisher::UpdateUrlXml() const {
  std::string xml = "<?xml version=\"1.0\"?>\n<update>\n";
  for (size_t i = 0; i < m_vecUrls.size(); ++i) {
    // Three addresses give the element names net_check, net_check2 and net_check3. Each address is
    // escaped.
    const std::string name = i == 0 ? "net_check" : "net_check" + std::to_string(i + 1);
    xml += "  <" + name + ">" + CDesk_Html::Escape(m_vecUrls[i]) + "</" + name + ">\n";
  }
  xml += "</update>\n";
  return xml;
}

// The copy is made under the lock, so a concurrent Publish can never hand out half of a new list.
bool CDesk_CommandPublisher::Sealed(std::string& strOut) {
  std::lock_guard<std::mutex> lock(m_Mutex);
  if (!m_bHave) return false;
  strOut = m_strSealed;
  return true;
}

std::string CDesk_CommandPublisher::PlainXml() {
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_strXml;
}

std::string CDesk_CommandPublisher::CheckList(const std::string& strXmlUtf8) {
  // The checks run in order, and the first one that fails returns its message for the staff. An
  // empty string means the list passed all of them.
  if (strXmlUtf8.size() > kMaxListBytes) return "命令列表过长（最多 256 KB）";
  if (!CDesk_ReportForm::IsUtf8(strXmlUtf8)) return "命令列表不是有效的 UTF-8 文本";
  TiXmlDocument doc;
  CNetChk_CommandXml::ParseDocument(doc, strXmlUtf8);
  const TiXmlElement* pRoot = doc.RootElement();
  if (doc.Error() || !pRoot) return "XML 格式错误，无法解析";
  const TiXmlElement* pConfig = pRoot->FirstChildElement("Config");
  if (!pConfig || !pConfig->FirstChildElement("UseOld") || !pConfig->FirstChildElement("ShowAdvice")) {
    return "缺少 Config 元素（需含 UseOld 与 ShowAdvice）";
  }
  const TiXmlElement* pCommands = pRoot->FirstChildElement("Commands");
  if (!pCommands || !pCommands->FirstChildElement()) return "缺少 Commands 元素或其中没有命令";
  // Every child element of Commands, whatever its tag, must carry type, value and tips.
  for (const TiXmlElement* p = pCommands->FirstChildElement(); p; p = p->NextSiblingElement()) {
    if (!p->Attribute("type") || !p->Attribute("value") || !p->Attribute("tips")) {
      return "每条命令都须有 type、value、tips 三个属性";
    }
  }
  return "";
}

bool CDesk_CommandPublisher::Publish(const std::string& strXmlUtf8, const std::string& strBy,
                                     int64_t nNowMs, std::string& strError) {
  if (m_strKey.empty()) {
    strError = "配置文件中没有命令列表密钥（command_list_key），无法发布";
    return false;
  }
  strError = CheckList(strXmlUtf8);
  if (!strError.empty()) return false;
  // The tool reads the list's bytes as GBK.
  const std::string gbk = platform::Utf8ToGbk(strXmlUtf8);
  if (gbk.empty()) {
    strError = "命令列表含有 GBK 无法表示的字符";
    return false;
  }
  std::string sealed;
  if (!CNetChk_CryptContainer::Seal(gbk, m_strKey, sealed)) {
    strError = "加密失败";
    return false;
  }
  // The list is stored before memory is updated. A failed save therefore leaves the previously
  // published list in use.
  if (!m_Store.PublishCommandList(strXmlUtf8, sealed, strBy, nNowMs)) {
    strError = "保存失败（数据库错误）";
    return false;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_strXml = strXmlUtf8;
  m_strSealed = sealed;
  m_bHave = true;
  CDesk_Log::Info("command list published by " + strBy + " (" + std::to_string(sealed.size()) + " bytes)");
  return true;
}
