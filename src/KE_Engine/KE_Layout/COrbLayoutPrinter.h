// Prints a layout template in the readable source form that COrbLayoutSource
// reads (UTF-8; texts that have no exact UTF-8 form keep their bytes as \x
// escapes). Printing a read layout and compiling the text again gives the
// same bytes.
#pragma once

#include <string>

#include "KE_Layout/CLayoutEntry.h"

namespace OrbGui {

class COrbLayoutPrinter {
 public:
  static std::string Print(const std::string& strLayoutName, const CLayoutEntry& entry);

  // A GBK text as a quoted source string.
  static std::string Quote(const std::string& strGbk);

 private:
  explicit COrbLayoutPrinter(std::string& strOut) : m_strOut(strOut) {}

  void Line(int nDepth, const std::string& strText);
  void Window(const CLayoutEntry& entry, int nDepth);
  void Part(const CLayoutPart& part, size_t uNumber, int nDepth);

  std::string& m_strOut;
};

}  // namespace OrbGui
