// Reads the readable source form of a layout (one top-level window per file,
// UTF-8 text; see docs/layout_source_format.md) into a layout template. The
// build's layout compiler writes the result with COrbLayoutWriter. Anything
// the layout reader would reject, or would silently lose, is refused here
// with the file and line of the source.
#pragma once

#include <string>

#include "KE_Layout/CLayoutEntry.h"

namespace OrbGui {

class COrbLayoutSource {
 public:
  // Parses strText, naming strFile in error messages. On success the layout's
  // name and template are filled; on failure strError holds
  // "<file>:<line>: <message>".
  static bool Parse(const std::string& strText, const std::string& strFile,
                    std::string& strLayoutName, CLayoutEntry& entry, std::string& strError);

  // Whether a layout name can name a file beside the index: not empty, at
  // most 255 bytes, no path separators and not "." or "..".
  static bool IsValidLayoutName(const std::string& strName);

  // Whether a set index is one of the image sets a window class has.
  static bool IsKnownSetIndex(uint32_t uSetIndex);
};

}  // namespace OrbGui
