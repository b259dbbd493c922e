/*
 * Converts each UTF-8 command-line argument to GBK, keeping argv's order and count.
 */
#include "platform/program_arguments.h"

#include "platform/charset.h"

namespace platform {

std::vector<std::string> ProgramArgumentsGbk(int argc, char** argv) {
  std::vector<std::string> args;
  args.reserve(static_cast<size_t>(argc));
  for (int i = 0; i < argc; ++i) args.push_back(Utf8ToGbk(argv[i]));
  return args;
}

}  // namespace platform
