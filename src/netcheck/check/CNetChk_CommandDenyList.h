// Options and subcommands no entry of the command rule table can allow: those
// that flood the network, read files the operator names, or change the
// machine's network state. Commands run here through the host's shell, so
// options mean what the host's programs make of them (ping -f floods here,
// whatever it means to the Windows ping).
#pragma once

#include <string>

class CNetChk_CommandDenyList {
 public:
  // True when strWord may never be a word of a command of strProgram (both in
  // the shell's reading, the program lower case without ".exe").
  static bool IsForbiddenWord(const std::string& strProgram, const std::string& strWord);

  // True when strOption may never take dValue (a ping interval too short to
  // be anything but a flood).
  static bool IsForbiddenValue(const std::string& strProgram, const std::string& strOption, double dValue);
};
