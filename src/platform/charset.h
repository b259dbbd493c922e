// Code-page conversion: MultiByteToWideChar / WideCharToMultiByte with code
// page 936 and UTF-8 on Windows, iconv on Linux. The program keeps every text
// as GBK bytes; UTF-16 is used for drawing and UTF-8 for the host (file names
// on Linux, SDL, the console, uploads). Bytes that do not convert become '?'
// (one per input unit) instead of failing the whole text, which matches what
// Windows does with its default character, and both backends agree on them.
// Also the console output of the program (WriteConsoleW with a text
// attribute).
//
// Does not reproduce: code pages other than 936, the best-fit mappings and
// the flags of the Windows conversion functions.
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

// Converts a GBK text into the charset of the process console: the host
// charset (UTF-8) on Linux, the console's output code page on Windows (UTF-8
// for a process without a console).
std::string GbkToConsole(std::string_view gbk);

// Writes a GBK text to the process console (standard output) in the
// console's charset and flushes it, in the colour of a console text
// attribute (SetConsoleTextAttribute: bit 0 blue, 1 green, 2 red, 3
// intensity) that holds for this text only. On Windows a console gets the text
// through WriteConsoleW over its own background; on Linux a terminal shows
// the matching terminal colour. Output into a file or a pipe stays plain text
// in the console's charset. Background bits are not reproduced.
void WriteConsoleText(std::string_view gbk, unsigned attribute);

// Sets the C runtime's locale to the Chinese (GBK) one of the system, as the
// Windows tool does for the whole process, with numbers kept in the "C" form
// so no figure is read or written with another decimal separator. False when
// the system has no such locale (the process then keeps its own).
bool UseChineseLocale();

}  // namespace platform
