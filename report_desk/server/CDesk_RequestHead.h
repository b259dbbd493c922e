// The head of a request on the tool's side: the request line and the header
// lines, read from bytes in memory. The tool writes its form post by hand
// (bare LF line ends, two spaces before "HTTP/1.1", "HOST" in capitals), so
// this reader takes LF or CR LF line ends and any run of blanks between the
// parts of the request line; header names compare without case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CDesk_RequestHead {
 public:
  static constexpr size_t kMaxHeadBytes = 16 * 1024;
  static constexpr size_t kMaxHeaders = 64;

  // Where the head ends in the bytes received so far: the offset of the body
  // (after the empty line), or npos when the empty line has not arrived yet.
  static size_t FindBodyStart(std::string_view bytes);

  // Reads the head (the bytes before the empty line). False when the request
  // line is not "<method> <target> HTTP/1.x", a header line has no ':', or
  // there are more than kMaxHeaders headers.
  bool Parse(std::string_view head);

  const std::string& Method() const { return m_strMethod; }
  // The target's path without its query, and the query without the '?'.
  const std::string& Path() const { return m_strPath; }
  const std::string& Query() const { return m_strQuery; }
  // The first header of that name (any case), or nullptr.
  const std::string* Header(std::string_view name) const;

  // The Content-Length: 0 when absent, false when it is not a plain decimal
  // number or there are several that differ.
  bool ContentLength(size_t& uLength) const;

 private:
  std::string m_strMethod;
  std::string m_strPath;
  std::string m_strQuery;
  std::vector<std::pair<std::string, std::string>> m_vecHeaders;
};
