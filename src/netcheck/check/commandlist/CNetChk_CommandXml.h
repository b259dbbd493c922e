// Reads a plain command list (net_check.xml) from bytes in memory: the
// Config switches, the commands, their placeholders and the command policy.
#pragma once

#include <string>

#include "netcheck/check/commandlist/CNetChk_CommandList.h"
#include "netcheck/check/policy/CNetChk_CommandPolicy.h"

class TiXmlDocument;
class TiXmlElement;

class CNetChk_CommandXml {
 public:
  // What the placeholders and the policy need from outside the file.
  struct Context {
    std::string strSegment;     // the launcher's server segment (#IP#)
    std::string strServerName;  // names the target file "<server>.txt" (#FILE#)
    const CNetChk_CommandPolicy* pPolicy = nullptr;  // what a command may be; none refuses all
  };

  // Fills list from the bytes; every command must pass the command policy, a
  // refused one is left out with a log line. False (list untouched) when the
  // file refuses itself, is unreadable or keeps no runnable command. The
  // serial commands are added to those the list holds; groups are replaced.
  static bool Load(const std::string& strXml, const Context& context, CNetChk_CommandList& list);

  // The configuration files carry no encoding declaration that counts: their
  // bytes (GBK) are taken as they are. A leading UTF-8 byte order mark is left
  // out.
  static void ParseDocument(TiXmlDocument& doc, const std::string& strText);
  // The text of an element, "" for none.
  static const char* ElementText(const TiXmlElement* pElement);
};
