/*
 * Rewrites a path into one form. It keeps a leading "\\" or "/", splits the rest into pieces at
 * either kind of separator, drops "." folders, lets ".." folders cancel the folder before them,
 * and joins the pieces with '/'.
 */
#include "KE_Kernal/fileandpath/KEKernal_Path.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

bool KEKernal_NormalizePath(const char* szPath, char* szOut) {
  szOut[0] = 0;
  if (!szPath) return false;
  const size_t uLen = std::strlen(szPath);
  // The result is never longer than the input, so an input under 260 bytes always fits szOut with
  // its terminator.
  if (uLen >= KEKERNAL_MAX_PATH) return false;

  std::string strPrefix;
  size_t i = 0;
  if (szPath[0] == '\\' && szPath[1] == '\\') {
    strPrefix = "\\\\";
    i = 2;
  } else if (IsSeparator(szPath[0])) {
    strPrefix = "/";
    i = 1;
  }

  // Pieces between separators; a piece followed by a separator is a folder.
  struct Piece {
    std::string strText;
    bool bFolder;
  };
  std::vector<Piece> vecPieces;
  while (i < uLen) {
    while (i < uLen && IsSeparator(szPath[i])) ++i;
    if (i >= uLen) break;
    size_t uEnd = i;
    while (uEnd < uLen && !IsSeparator(szPath[uEnd])) ++uEnd;
    Piece piece{std::string(szPath + i, uEnd - i), uEnd < uLen};
    i = uEnd;
    if (piece.bFolder && piece.strText == ".") continue;
    // A ".." stays when nothing precedes it or another ".." does, so "../../a" is kept as it
    // stands. Worked through, "a/./b/../c" gives "a/c".
    if (piece.bFolder && piece.strText == ".." && !vecPieces.empty() &&
        vecPieces.back().strText != "..") {
      vecPieces.pop_back();
      continue;
    }
    vecPieces.push_back(std::move(piece));
  }

  std::string strResult = strPrefix;
  for (const Piece& piece : vecPieces) {
    strResult += piece.strText;
    if (piece.bFolder) strResult += '/';
  }
  std::memcpy(szOut, strResult.c_str(), strResult.size() + 1);
  return true;
}
