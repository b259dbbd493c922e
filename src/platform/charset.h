// Code-page conversion standing in for MultiByteToWideChar / WideCharToMultiByte
// with code page 936. The program keeps every text as GBK bytes; UTF-16 is used
// for drawing and UTF-8 for the host (file names, SDL, the console, uploads).
// Bytes that do not convert become '?' instead of failing the whole text, which
// matches what Windows does with its default character.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
std::string Utf16ToGbk(std::u16string_view utf16);
std::string Utf16ToUtf8(std::u16string_view utf16);
std::u16string Utf8ToUtf16(std::string_view utf8);

// Converts a GBK text into the charset of the process console (the host
// charset, UTF-8 on this platform).
std::string GbkToConsole(std::string_view gbk);

}  // namespace platform
