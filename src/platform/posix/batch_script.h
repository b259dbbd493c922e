// Internal to the Linux backend: the shell script a batch file becomes
// (process.h says how cmd's reading is reproduced).
#pragma once

#include <string>

namespace platform {

// The shell script a batch text (host charset, CR LF or LF) becomes; cwdHost
// is the folder named in the echoed lines.
std::string TranslateBatchScript(const std::string& batchHost, const std::string& cwdHost);

}  // namespace platform
