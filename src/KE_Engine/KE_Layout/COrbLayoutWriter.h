// Writes the layout formats that COrbLayoutReader reads: the index (".auf")
// and layout files (".auc"). Used by the build's layout compiler; the tool
// itself only reads layouts. Children are written in name order, the order
// the reader keeps them in, so writing a read layout gives the same bytes.
#pragma once

#include <string>
#include <vector>

#include "KE_Layout/CLayoutEntry.h"

namespace OrbGui {

class COrbLayoutWriter {
 public:
  static std::string WriteIndex(const std::vector<std::string>& vecNames);
  static std::string WriteLayout(const CLayoutEntry& entry);

 private:
  explicit COrbLayoutWriter(std::string& strOut) : m_strOut(strOut) {}

  void U32(uint32_t uValue);
  void I32(int32_t nValue) { U32(static_cast<uint32_t>(nValue)); }
  void F32(float fValue);
  void String(const std::string& str);
  void Window(const CLayoutEntry& entry);
  void Part(const CLayoutPart& part, bool bHasRect);
  void Children(const CLayoutEntry& entry);

  std::string& m_strOut;
};

}  // namespace OrbGui
