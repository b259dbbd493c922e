// Layout files written out by hand, field by field, so that the reader and the
// compiler are checked against the format itself rather than against each
// other.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class LayoutBytes {
 public:
  LayoutBytes& U32(uint32_t u) {
    for (int i = 0; i < 4; ++i) m_str.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return *this;
  }
  LayoutBytes& I32(int32_t n) { return U32(static_cast<uint32_t>(n)); }
  LayoutBytes& F32(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return U32(u);
  }
  LayoutBytes& Str(const std::string& s) {
    U32(static_cast<uint32_t>(s.size()));
    m_str += s;
    return *this;
  }
  LayoutBytes& Raw(const std::string& s) {
    m_str += s;
    return *this;
  }

  // A window record with the given class and rectangle, every text empty
  // except the class, style 0, id -1, no font, no parts.
  LayoutBytes& PlainWindow(const std::string& strClass, int32_t x, int32_t y, int32_t w,
                           int32_t h, uint32_t uPartCount = 0) {
    Str(strClass).Str("").U32(0).I32(x).I32(y).I32(w).I32(h).U32(0xFFFFFFFF);
    Str("").U32(0).F32(0).F32(0).U32(0);
    Str("").Str("").Str("").Str("").Str("").Str("");
    if (strClass == "CDecorateWnd") Str("").Str("");
    return U32(uPartCount);
  }

  const std::string& str() const { return m_str; }
  size_t size() const { return m_str.size(); }
  const char* data() const { return m_str.data(); }

 private:
  std::string m_str;
};
