// The clipboard's text. The program's texts are GBK; the system clipboard
// holds Unicode (CF_UNICODETEXT through OpenClipboard(nullptr) on Windows,
// SDL's UTF-8 on Linux), so both directions are converted here. A character
// of the clipboard that GBK lacks becomes '?'.
//
// Does not reproduce: other clipboard formats, clipboard ownership and
// delayed rendering. On Linux it needs the video system the window service
// starts; before that the clipboard holds nothing and takes nothing.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The clipboard's text in GBK. False when it holds no text (CF_TEXT is not
// available), including an empty text.
bool GetClipboardTextGbk(std::string& strGbk);

// Puts a GBK text on the clipboard; false when the clipboard cannot take it.
bool SetClipboardTextGbk(std::string_view gbk);

}  // namespace platform
