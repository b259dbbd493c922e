// The clipboard's text, standing in for OpenClipboard, GetClipboardData and
// SetClipboardData with CF_TEXT. The program's texts are GBK; the system
// clipboard (SDL's) holds UTF-8, so both directions are converted here. A
// character of the clipboard that GBK lacks becomes '?', as the Windows
// conversion from the Unicode clipboard format does.
//
// Does not reproduce: other clipboard formats, clipboard ownership and
// delayed rendering. Needs the video system the window service starts;
// before that the clipboard holds nothing and takes nothing.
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
