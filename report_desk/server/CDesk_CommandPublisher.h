// The command list the tool downloads: update_url.xml naming where the list
// lies, and the list itself in its encrypted container, sealed with the key of
// the desk's configuration. The newest published list is held in memory so
// the tool's downloads never wait for the database.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "IDesk_ReportStore.h"

class CDesk_CommandPublisher {
 public:
  CDesk_CommandPublisher(IDesk_ReportStore& store, std::string strKey,
                         std::vector<std::string> vecUrls);

  // Takes the newest published list from the store (none is fine).
  void Load();

  // update_url.xml: net_check, net_check2, ... in the order of the addresses.
  std::string UpdateUrlXml() const;

  // The sealed list; false when none has been published.
  bool Sealed(std::string& strOut);
  // The plain list as the staff wrote it (UTF-8), "" when none.
  std::string PlainXml();

  // Checks the list (UTF-8 text), converts it to GBK as the tool reads it,
  // seals and stores it. False with strError (Chinese, shown to the staff)
  // when there is no key, the XML is not a command list or storing failed.
  bool Publish(const std::string& strXmlUtf8, const std::string& strBy, int64_t nNowMs,
               std::string& strError);

  // Why the list would not be taken by the tool, "" when it would.
  static std::string CheckList(const std::string& strXmlUtf8);

 private:
  IDesk_ReportStore& m_Store;
  std::string m_strKey;
  std::vector<std::string> m_vecUrls;
  std::mutex m_Mutex;
  std::string m_strXml;
  std::string m_strSealed;
  bool m_bHave = false;
};
