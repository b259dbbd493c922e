/*
 * Parses one row of the command rule table into a program name, fixed subcommand words, options
 * with number ranges, a host use and a redirect flag, and matches a split command line against
 * them. Matches walks the words after the subcommand and takes each one as a known option (with
 * its value) or as the single host, and any other word refuses the line. The number and host
 * checks are strict, so the program reads the same value or host that was checked.
 */
#include "netcheck/check/policy/CNetChk_CommandRule.h"

#include <algorithm>
#include <cstdlib>

#include "netcheck/check/policy/CNetChk_CommandDenyList.h"
#include "platform/charset.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A plain decimal number: digits with at most one fractional part, no sign
// and no exponent, so that the program reads the same value we checked.
bool ParseNumber(const std::string& strText, double& dValue) {
  // Both ends must be digits, so "", "1." and ".5" fail. Twelve characters at most, made only of
  // digits and one dot, are what strtod then reads: "2.5" gives 2.5.
  if (strText.empty() || strText.size() > 12 || !IsDigit(strText[0]) || !IsDigit(strText.back())) return false;
  int dots = 0;
  for (char c : strText) {
    if (c == '.') {
      if (++dots > 1) return false;
    } else if (!IsDigit(c)) {
      return false;
    }
  }
  dValue = std::strtod(strText.c_str(), nullptr);
  return true;
}

bool IsIpv4(const std::string& strWord) {
  int parts = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = strWord.find('.', start);
    const std::string part = strWord.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit)) return false;
    // ping reads "010" as octal 8: a leading zero would name another host
    // than the one checked.
    if (part.size() > 1 && part[0] == '0') return false;
    if (std::atoi(part.c_str()) > 255) return false;
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts == 4;
}

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A label the system's address parser takes for a number ("0x7f", "010").
bool IsNumericLabel(const std::string& strLabel) {
  // The size check keeps a bare "0x" out of the hex branch, and it then fails the digit test
  // below.
  if (strLabel.size() > 2 && strLabel[0] == '0' && (strLabel[1] == 'x' || strLabel[1] == 'X'))
    return std::all_of(strLabel.begin() + 2, strLabel.end(), IsHexDigit);
  return std::all_of(strLabel.begin(), strLabel.end(), IsDigit);
}

// A name made only of such labels ("0x7f.1") is read as an address, not
// looked up, so it is no host name.
bool IsNumericName(const std::string& strWord) {
  size_t start = 0;
  while (true) {
    const size_t dot = strWord.find('.', start);
    if (!IsNumericLabel(strWord.substr(start, dot == std::string::npos ? std::string::npos : dot - start)))
      return false;
    if (dot == std::string::npos) return true;
    start = dot + 1;
  }
}

bool IsHostName(const std::string& strWord) {
  if (strWord.empty() || strWord.size() > 253) return false;
  bool letter = false;
  size_t labelStart = 0;
  // The index runs one past the end and reads '.' there, so the last label is closed and checked
  // like the others.
  for (size_t i = 0; i <= strWord.size(); ++i) {
    const char c = i < strWord.size() ? strWord[i] : '.';
    if (c == '.') {
      const size_t length = i - labelStart;
      // Each label holds 1 to 63 characters and neither starts nor ends with '-': "a.com." fails
      // on its empty last label and "-a.com" on its hyphen.
      if (length == 0 || length > 63 || strWord[labelStart] == '-' || strWord[i - 1] == '-') return false;
      labelStart = i + 1;
    } else if (IsLetter(c)) {
      letter = true;
    } else if (!IsDigit(c) && c != '-') {
      return false;
    }
  }
  // At least one letter is needed, yet "0x7f.1" still fails although it has one, because all of
  // its labels are numeric.
  return letter && !IsNumericName(strWord);
}

}  // namespace

// Only ASCII capitals are lowered. "PING.EXE" becomes "ping", while ".exe" on its own is kept,
// since the name must be longer than the suffix.
std::string CNetChk_CommandRule::NormaliseProgram(const std::string& strName) {
  std::string name = strName;
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  const std::string exe = ".exe";
  if (name.size() > exe.size() && name.compare(name.size() - exe.size(), exe.size(), exe) == 0) {
    name.resize(name.size() - exe.size());
  }
  return name;
}

bool CNetChk_CommandRule::IsHost(const std::string& strWord) {
  return IsIpv4(strWord) || IsHostName(strWord);
}

std::vector<std::string> CNetChk_CommandRule::SplitWords(const std::string& strText) {
  std::vector<std::string> words;
  std::string word;
  // A blank is read after the last character, so the final word is flushed. Runs of blanks give no
  // empty words, which lets later code read word[0].
  for (size_t i = 0; i <= strText.size(); ++i) {
    const char c = i < strText.size() ? strText[i] : ' ';
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  return words;
}

bool CNetChk_CommandRule::Parse(const std::string& strProgram, const std::string& strSubcommand,
                                const std::string& strOptions, const std::string& strHost,
                                const std::string& strRedirect, std::string& strWhy) {
  const std::vector<std::string> program = SplitWords(strProgram);
  if (program.size() != 1) {
    strWhy = "程序名不是一个词";
    return false;
  }
  m_strProgram = NormaliseProgram(program[0]);
  m_vecSubcommand = SplitWords(strSubcommand);
  m_vecOptions.clear();
  for (const std::string& spec : SplitWords(strOptions)) {
    if (!ParseOption(spec, strWhy)) return false;
  }
  // An empty host cell means none and an empty redirect cell means 0, so short rows still parse.
  // The keywords are compared case sensitively.
  if (strHost == "none" || strHost.empty()) {
    m_eHost = HU_NONE;
  } else if (strHost == "optional") {
    m_eHost = HU_OPTIONAL;
  } else if (strHost == "required") {
    m_eHost = HU_REQUIRED;
  } else {
    strWhy = "主机一栏只能是none、optional或required";
    return false;
  }
  if (strRedirect != "0" && strRedirect != "1" && !strRedirect.empty()) {
    strWhy = "重定向一栏只能是0或1";
    return false;
  }
  m_bRedirect = strRedirect == "1";
  return true;
}

bool CNetChk_CommandRule::ParseOption(const std::string& strSpec, std::string& strWhy) {
  Option option;
  // The search starts at 1, so a spec beginning with '=' keeps it in its name. "-c=1..100" gives
  // name "-c" with bounds 1 and 100. "-c=5..1" fails because its minimum is above its maximum, and
  // "-c=1-100" fails because it lacks "..".
  const size_t equals = strSpec.find('=', 1);
  option.strName = strSpec.substr(0, equals);
  if (equals != std::string::npos) {
    const std::string range = strSpec.substr(equals + 1);
    const size_t dots = range.find("..");
    option.bTakesValue = true;
    if (dots == std::string::npos || !ParseNumber(range.substr(0, dots), option.dMin) ||
        !ParseNumber(range.substr(dots + 2), option.dMax) || option.dMin > option.dMax) {
      strWhy = "选项" + platform::Utf8ToGbk(strSpec) + "的取值范围应写成最小..最大";
      return false;
    }
  }
  // A name IsHost accepts, such as "www", is refused: Matches tries options before the host, so a
  // host word equal to that name would be read as the option.
  if (option.strName.empty() || IsHost(option.strName)) {
    strWhy = "选项" + platform::Utf8ToGbk(strSpec) + "不是选项";
    return false;
  }
  m_vecOptions.push_back(option);
  return true;
}

std::vector<std::string> CNetChk_CommandRule::GetNamedWords() const {
  std::vector<std::string> words = m_vecSubcommand;
  for (const Option& option : m_vecOptions) words.push_back(option.strName);
  return words;
}

size_t CNetChk_CommandRule::GetMaxOperands() const {
  // Counts the host, the subcommand words and option names that do not start with '-', and one
  // value for each valued option. Subcommand "route show", options "-n -c=1..5" and an optional
  // host give 1 + 2 + 0 + 1 = 4.
  size_t operands = m_eHost == HU_NONE ? 0 : 1;
  for (const std::string& word : m_vecSubcommand) {
    if (word[0] != '-') ++operands;
  }
  for (const Option& option : m_vecOptions) {
    if (option.strName[0] != '-') ++operands;
    if (option.bTakesValue) ++operands;
  }
  return operands;
}

const CNetChk_CommandRule::Option* CNetChk_CommandRule::FindOption(const std::string& strWord) const {
  for (const Option& option : m_vecOptions) {
    if (option.strName == strWord) return &option;
  }
  return nullptr;
}

bool CNetChk_CommandRule::Matches(const std::vector<std::string>& vecWords, bool bRedirect) const {
  if (bRedirect && !m_bRedirect) return false;
  // Ensures the words reach past the subcommand before std::equal reads them.
  if (vecWords.size() < 1 + m_vecSubcommand.size()) return false;
  // The command's program word is lowered and stripped of ".exe" in the same way as the rule's, so
  // "Ping.exe" matches "ping".
  if (NormaliseProgram(vecWords[0]) != m_strProgram) return false;
  if (!std::equal(m_vecSubcommand.begin(), m_vecSubcommand.end(), vecWords.begin() + 1)) return false;

  std::vector<const Option*> used;
  bool host = false;
  for (size_t i = 1 + m_vecSubcommand.size(); i < vecWords.size(); ++i) {
    const std::string& word = vecWords[i];
    if (const Option* option = FindOption(word)) {
      // Options are compared by their address in m_vecOptions, so a repeated "-n -n" refuses the
      // line.
      if (std::find(used.begin(), used.end(), option) != used.end()) return false;
      used.push_back(option);
      if (!option->bTakesValue) continue;
      double value = 0;
      // A valued option consumes the next word, which must be a plain number within the range and
      // not forbidden by the deny list. That word is therefore never taken as the host.
      if (++i >= vecWords.size() || !ParseNumber(vecWords[i], value)) return false;
      if (value < option->dMin || value > option->dMax) return false;
      if (CNetChk_CommandDenyList::IsForbiddenValue(m_strProgram, option->strName, value)) return false;
    } else if (m_eHost != HU_NONE && !host && word[0] != '-' && IsHost(word)) {
      host = true;
    } else {
      return false;
    }
  }
  // "ping -n 4" fails a rule that requires a host but passes one where the host is optional.
  return host || m_eHost != HU_REQUIRED;
}
