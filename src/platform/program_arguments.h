// The program's command-line arguments as GBK byte strings, the form the
// program works on. Windows keeps the command line in UTF-16
// (GetCommandLineW); the narrow argv of the C runtime there is in the
// system's ANSI code page, which loses the Chinese server and group names on
// a system whose code page is not 936. On this platform the host hands the
// arguments over in UTF-8.
//
// Does not reproduce: the quoting rules of other Windows runtimes
// (CommandLineToArgvW's are the ones taken).
#pragma once

#include <string>
#include <vector>

namespace platform {

// argc/argv as main received them; argument 0 is the program itself.
std::vector<std::string> ProgramArgumentsGbk(int argc, char** argv);

}  // namespace platform
