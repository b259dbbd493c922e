// Small kernel helpers shared by the file system, the pack builder and the
// readers of table files.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

// Bob Jenkins' 1996 hash (lookup2: golden-ratio start, 12-byte blocks) of
// uLength bytes with the given initial value.
uint32_t KEKernal_Lookup2(const unsigned char* pKey, size_t uLength, uint32_t uInitVal);

// The hash that names files inside packs and packs in the registry: lookup2
// with initial value 0 over the text with A-Z lowered and '\' turned into '/',
// so paths differing only in letter case or slash direction hash alike. Texts
// longer than 255 characters raise the kernel assertion and are hashed whole.
uint32_t NameHash(const char* szText);

// The decimal conversion of table cells: optional blanks and sign, then
// digits, as atoi reads them. Values beyond the int range are held at INT_MAX
// or INT_MIN, as the runtime the tables were made for does, instead of
// wrapping around.
int KEKernal_AtoI(const char* szText);

// The program's formatted texts: printf-style into a 2048-byte buffer, a
// longer result cut at its end.
std::string KEKernal_FormatText(const char* szFormat, ...) __attribute__((format(gnu_printf, 1, 2)));
std::string KEKernal_FormatTextV(const char* szFormat, va_list args);
