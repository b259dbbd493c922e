/*
 * Opening addresses and starting programs fail after a one-time report, with no-association and
 * file-not-found codes; no fixed browser path is set.
 */
#include "platform/shell_open.h"

#include "platform/null/unavailable.h"

namespace platform {

int ShellOpen(const std::string& /*urlGbk*/) {
  ReportUnavailable("opening web addresses");
  return kShellNoAssociation;
}

int StartProgram(const std::string& /*programGbk*/, const std::string& /*argumentGbk*/) {
  ReportUnavailable("starting programs");
  return kShellFileNotFound;
}

const char* GetFixedBrowserPath() { return ""; }

}  // namespace platform
