/*
 * No clipboard here: reading clears the output and fails, writing fails.
 */
#include "platform/clipboard.h"

namespace platform {

bool GetClipboardTextGbk(std::string& strGbk) {
  strGbk.clear();
  return false;
}

bool SetClipboardTextGbk(std::string_view /*gbk*/) { return false; }

}  // namespace platform
