// Escaping of every text the desk writes into a page or an XML file.
#pragma once

#include <string>

class CDesk_Html {
 public:
  // & < > " ' as character references.
  static std::string Escape(const std::string& strText);
  // Percent-encodes a value for a query string (letters, digits and -._~ stay).
  static std::string UrlEncode(const std::string& strText);
  // A JSON string literal, quotes included; control characters and the
  // characters that could end a script block are escaped.
  static std::string JsonString(const std::string& strText);
};
