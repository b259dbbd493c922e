// One entry of the command rule table: the whole shape a command line may
// take. A command matches when its words are, in order, the program, the
// fixed subcommand words, and then any of the options (each at most as often
// as it appears in the command; a valued option takes the next word, a number
// within its range) with at most one host where the rule takes one. Whether
// the line may write the target file is part of the rule as well.
#pragma once

#include <string>
#include <vector>

class CNetChk_CommandRule {
 public:
  enum HostUse { HU_NONE, HU_OPTIONAL, HU_REQUIRED };

  struct Option {
    std::string strName;
    bool bTakesValue = false;
    double dMin = 0;
    double dMax = 0;
  };

  // Builds the rule from the table's texts:
  //   strProgram     "ping" (compared without regard to ASCII case and ".exe")
  //   strSubcommand  fixed words that follow the program: "route show"
  //   strOptions     blank-separated: "-n" (a flag), "-c=1..100" (a number)
  //   strHost        "none", "optional" or "required"
  //   strRedirect    "1" when "> target file" may end the line
  // False, with strWhy, when a text cannot be read.
  bool Parse(const std::string& strProgram, const std::string& strSubcommand,
             const std::string& strOptions, const std::string& strHost,
             const std::string& strRedirect, std::string& strWhy);

  // vecWords: the command in the shell's reading, program first, without the
  // redirection; bRedirect: the line writes the target file.
  bool Matches(const std::vector<std::string>& vecWords, bool bRedirect) const;

  const std::string& GetProgram() const { return m_strProgram; }
  // The subcommand words and option names, for the deny-list check.
  std::vector<std::string> GetNamedWords() const;
  const std::vector<Option>& GetOptions() const { return m_vecOptions; }
  // The most words that are no option (a subcommand word, an option's value,
  // the host) a command matching the rule can hold after the program.
  size_t GetMaxOperands() const;

  // Lower case without ".exe": the name rules and commands compare by.
  static std::string NormaliseProgram(const std::string& strName);
  // A dotted IPv4 address or a host name made of letters, digits, '-' and '.'.
  static bool IsHost(const std::string& strWord);
  // Splits at blanks (space, tab).
  static std::vector<std::string> SplitWords(const std::string& strText);

 private:
  bool ParseOption(const std::string& strSpec, std::string& strWhy);
  const Option* FindOption(const std::string& strWord) const;

  std::string m_strProgram;
  std::vector<std::string> m_vecSubcommand;
  std::vector<Option> m_vecOptions;
  HostUse m_eHost = HU_NONE;
  bool m_bRedirect = false;
};
