// The check every command of the downloaded (or cached) command list passes
// before it may run. The list is written into batch files that a shell runs,
// so a command is judged as the shell will read it, after the placeholders
// are filled: its words may hold only letters, digits and . - _ : / = , + @
// (no quoting, expansion, globbing or control of any kind), at most one ">"
// or ">>" may send the output to the target file (never after a digit, which
// the shell reads as a descriptor), the line is at most kMaxCommandBytes
// long, and the words must match, as a
// whole, one rule of the command rule table (CNetChk_CommandRule). Words the
// deny list names (CNetChk_CommandDenyList) are refused whatever the rules
// say, and rules naming them are not taken at all.
//
// Texts are GBK, and the shell reads the batch file converted from GBK: a
// line is therefore judged in that converted form, where a double-byte
// character never holds a control character, while a byte pair that is no
// GBK character falls apart and its second byte ('|' or '`', say) stands on
// its own.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "netcheck/check/policy/CNetChk_CommandRule.h"

class CNetChk_CommandPolicy {
 public:
  // The rule table the tool reads, relative to the data folder.
  static const char* const kRuleTablePath;
  // The longest command line (GBK bytes) that may run; a few dozen bytes
  // make any measurement command.
  static constexpr size_t kMaxCommandBytes = 4096;

  // Without rules every command is refused.
  CNetChk_CommandPolicy() = default;

  // Reads the rules of a table file with the columns 程序, 子命令, 选项, 主机
  // and 重定向 (see CNetChk_CommandRule::Parse), replacing the rules held so
  // far. A row that cannot be read or names a denied word is left out with a
  // log line. False (and no rules) when the file cannot be read.
  bool LoadRuleTable(const char* szPath);

  // Adds one rule from its texts (GBK). False, with strWhy, when the rule
  // cannot be read or names a word of the deny list.
  bool AddRule(const std::string& strProgram, const std::string& strSubcommand,
               const std::string& strOptions, const std::string& strHost,
               const std::string& strRedirect, std::string& strWhy);

  // True when strContent may run. strTargetFile is the only file a ">" or
  // ">>" may name. On false, strWhy says what failed (GBK).
  bool IsAllowed(const std::string& strContent, const std::string& strTargetFile,
                 std::string& strWhy) const;

  size_t GetRuleCount() const { return m_vecRules.size(); }

 private:
  // Finds the one redirection of a line (host charset): the position of its
  // ">" and of what follows ">" or ">>"; npos for none. False, with strWhy,
  // for a character the shell reads specially or a second redirection.
  static bool FindRedirect(const std::string& strLine, size_t& uRedirect, size_t& uTarget,
                           std::string& strWhy);

  std::vector<CNetChk_CommandRule> m_vecRules;
};
