#include "platform/graphics_adapter.h"

#include <windows.h>
#include <d3d9.h>

#include <cstring>
#include <mutex>

#include "platform/charset.h"

namespace platform {
namespace {

// The identifier's description: text of the system's ANSI code page, cut at
// its end or its first line break.
std::string DescriptionToGbk(const char* description, size_t capacity) {
  const size_t length = ::strnlen(description, capacity);
  std::string_view text(description, length);
  text = text.substr(0, text.find_first_of("\r\n"));
  const int size = static_cast<int>(text.size());
  const int units = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (units <= 0) return std::string();
  std::u16string wide(static_cast<size_t>(units), u'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, reinterpret_cast<wchar_t*>(&wide[0]), units);
  return Utf16ToGbk(wide);
}

// Adapter 0 as Direct3D 9 names it; the device itself is not made.
std::string AskDirect3D() {
  IDirect3D9* direct3d = ::Direct3DCreate9(D3D_SDK_VERSION);
  if (!direct3d) return std::string();
  D3DADAPTER_IDENTIFIER9 identifier;
  std::memset(&identifier, 0, sizeof identifier);
  std::string description;
  if (SUCCEEDED(direct3d->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier)))
    description = DescriptionToGbk(identifier.Description, sizeof identifier.Description);
  direct3d->Release();
  return description;
}

}  // namespace

// Asked once: starting Direct3D loads the display driver (seconds under Wine
// on a virtual screen), and the adapter does not change while the tool runs.
// A machine where none could be named is asked again next time.
std::string GetGraphicsAdapterDescription() {
  static std::mutex s_Mutex;
  static std::string s_strDescription;
  std::lock_guard<std::mutex> lock(s_Mutex);
  if (s_strDescription.empty()) s_strDescription = AskDirect3D();
  return s_strDescription;
}

}  // namespace platform
