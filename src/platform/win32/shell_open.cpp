#include "platform/shell_open.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cstdint>

#include "platform/charset.h"

namespace platform {
namespace {

std::wstring Wide(const std::string& gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk);
  return std::wstring(utf16.begin(), utf16.end());
}

// A command line argument the started program reads back as exactly text
// (the quoting CommandLineToArgvW and the C runtime undo): in quotes, a quote
// escaped by a backslash, and backslashes doubled only where they stand
// before a quote.
std::wstring QuotedArgument(const std::wstring& text) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
    } else if (c == L'"') {
      out.append(backslashes * 2 + 1, L'\\');
      backslashes = 0;
    } else {
      out.append(backslashes, L'\\');
      backslashes = 0;
    }
    if (c != L'\\') out += c;
  }
  out.append(backslashes * 2, L'\\');
  out += L'"';
  return out;
}

// ShellExecuteW's result as the layer's: the system's own numbers, any
// success as kShellOk.
int ShellResult(HINSTANCE result) {
  const intptr_t code = reinterpret_cast<intptr_t>(result);
  return code > 32 ? kShellOk : static_cast<int>(code);
}

// ShellExecute may hand the address to a shell extension, which needs COM on
// the calling thread; it is started here for the call when the thread has
// none yet.
int Execute(const std::wstring& file, const wchar_t* parameters) {
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const int result = ShellResult(
      ::ShellExecuteW(nullptr, L"open", file.c_str(), parameters, nullptr, SW_SHOWNORMAL));
  if (SUCCEEDED(com)) ::CoUninitialize();
  return result;
}

}  // namespace

int ShellOpen(const std::string& urlGbk) { return Execute(Wide(urlGbk), nullptr); }

int StartProgram(const std::string& programGbk, const std::string& argumentGbk) {
  const std::wstring argument = QuotedArgument(Wide(argumentGbk));
  return Execute(Wide(programGbk), argument.c_str());
}

const char* GetFixedBrowserPath() { return "C:\\Program Files\\Internet Explorer\\iexplore.exe"; }

}  // namespace platform
