// Options and subcommands no entry of the command rule table can allow: those
// that flood the network, read files the operator names, or change the
// machine's network state. Commands run here through the host's shell, so
// options mean what the host's programs make of them (ping -f floods here,
// whatever it means to the Windows ping). A word is judged as its program
// reads it: one-letter options clustered behind one dash ("-4f" holds -f),
// a value written into its option ("-i0"), long options abbreviated as
// getopt_long takes them ("--fil" is --filename), ip's abbreviated words
// ("d" is delete) and ifconfig's negated flags ("-arp" switches arp off).
#pragma once

#include <cstddef>
#include <string>

class CNetChk_CommandDenyList {
 public:
  // True when strWord may never be a word of a command of strProgram (both in
  // the shell's reading, the program lower case without ".exe").
  static bool IsForbiddenWord(const std::string& strProgram, const std::string& strWord);

  // True when strOption may never take dValue (a ping interval too short to
  // be anything but a flood).
  static bool IsForbiddenValue(const std::string& strProgram, const std::string& strOption, double dValue);

  // True when the option strOption of strProgram takes a value that must be
  // checked (ping's -i), so a rule may name it only with a range.
  static bool NeedsCheckedValue(const std::string& strProgram, const std::string& strOption);

  // True when strProgram is no program of its own whose words a rule can
  // judge: a path ("/usr/bin/ip" is ip unseen by this list) or a program that
  // runs the program its words name ("busybox ip", "env ip", "sh -c").
  static bool IsForbiddenProgram(const std::string& strProgram);

  // How many words that are no option (an interface, an address, a value) a
  // command of strProgram may hold after its name before it changes state
  // (ifconfig lo 127.0.0.9 sets an address); SIZE_MAX for no bound.
  static size_t MaxOperands(const std::string& strProgram);
};
