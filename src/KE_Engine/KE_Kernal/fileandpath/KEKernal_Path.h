// Normalising the data paths the program asks for, before any lookup in packs
// or on disk.
#pragma once

#include <cstddef>

constexpr size_t KEKERNAL_MAX_PATH = 260;

// Writes the normalised form of szPath into szOut (KEKERNAL_MAX_PATH bytes):
// a leading pair of backslashes is kept, every other '\' becomes '/', runs of
// separators collapse into one '/', "./" pieces are dropped at the start and
// after a slash, and each "../" removes the folder before it. A path of 260
// characters or more gives an empty result and false.
bool KEKernal_NormalizePath(const char* szPath, char* szOut);
