#include "platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/charset.h"

namespace platform {

// The wide command line split as the C runtime splits it, each argument
// converted into GBK; the runtime's narrow argv only when the wide one cannot
// be had.
std::vector<std::string> ProgramArgumentsGbk(int argc, char** argv) {
  std::vector<std::string> args;
  int wide_count = 0;
  LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &wide_count);
  if (wide && wide_count == argc) {
    for (int i = 0; i < wide_count; ++i) {
      args.push_back(Utf16ToGbk(reinterpret_cast<const char16_t*>(wide[i])));
    }
  } else {
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  }
  if (wide) ::LocalFree(wide);
  return args;
}

}  // namespace platform
