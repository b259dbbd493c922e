// Private-profile (ini) files standing in for GetPrivateProfileStringA and
// GetPrivateProfileIntA. Paths, sections, keys and values are GBK bytes.
//
// Reproduces Windows' reading rules:
//  - "[section]" lines open a section; "key=value" lines inside it are keys.
//    Blanks around section names, keys and values are ignored; a value
//    enclosed in a matching pair of double or single quotes loses them.
//  - Section and key names compare case-insensitively (ASCII letters only;
//    the bytes of double-byte GBK characters compare exactly).
//  - The first section of a name is the one searched, and the first key of a
//    name in it wins.
//  - An absent file, section or key gives the default (trailing blanks of the
//    default removed).
//  - A value is cut to bufferSize - 1 bytes, as it would be cut to fit the
//    caller's buffer with its terminating zero.
//  - Integers are read from the leading characters: optional blanks, an
//    optional sign and the decimal digits that follow ("12abc" is 12, "abc"
//    is 0); an absent or empty value gives the default; overflow wraps as the
//    32-bit conversion of Windows does.
//  - Lines end with LF or CR LF; a UTF-8 byte order mark at the start is
//    skipped; lines starting with ';' are comments.
//
// Does not reproduce: the enumeration forms (null section or key), the
// system's caching of the file, writing, the registry mapping of win.ini.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// The file forms read the whole file and answer through the forms on bytes
// below; a file that cannot be read answers like one without the section.
std::string ReadProfileString(const char* section, const char* key, const char* def,
                                    size_t bufferSize, const char* gbkPath);

int ReadProfileInt(const char* section, const char* key, int def, const char* gbkPath);

// The same lookups on the text of an ini file held in memory.
std::string GetProfileStringFromBytes(std::string_view iniBytes, const char* section,
                                      const char* key, const char* def, size_t bufferSize);

int GetProfileIntFromBytes(std::string_view iniBytes, const char* section, const char* key,
                           int def);

}  // namespace platform
