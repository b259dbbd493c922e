// The command policy: the first line of the input is a rule (program,
// subcommand, options, host, redirect, separated by tabs), the rest a command
// line judged against it and a few rules of the shipped kind. A line that is
// allowed must hold nothing the shell would read as more than words and the
// one redirection (never a descriptor's: no digit before ">"), and no denied
// word.
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "netcheck/check/policy/CNetChk_CommandDenyList.h"
#include "netcheck/check/policy/CNetChk_CommandPolicy.h"
#include "platform/charset.h"

namespace {

std::vector<std::string> SplitTabs(const std::string& text) {
  std::vector<std::string> cells(1);
  for (char c : text) {
    if (c == '\t') {
      cells.emplace_back();
    } else {
      cells.back().push_back(c);
    }
  }
  cells.resize(5);
  return cells;
}

void AddShippedKind(CNetChk_CommandPolicy& policy) {
  std::string why;
  policy.AddRule("ping", "", "-c=1..100 -i=0.2..10 -W=1..30 -n", "required", "1", why);
  policy.AddRule("ip", "route show", "", "none", "1", why);
  policy.AddRule("tracepath", "", "-n -m=1..64", "required", "1", why);
}

bool ShellReadsMoreThanWords(const std::string& line) {
  for (char c : line) {
    switch (c) {
      case '&': case '|': case ';': case '`': case '$': case '<': case '%': case '\n':
      case '\r': case '\'': case '"': case '\\': case '*': case '?': case '[': case '~':
      case '#': case '(': case ')': case '{': case '}': case '!': case '^':
        return true;
      default:
        break;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = BytesOf(data, size);
  const size_t newline = input.find('\n');
  const std::vector<std::string> cells = SplitTabs(input.substr(0, newline));
  const std::string command = newline == std::string::npos ? "" : input.substr(newline + 1);

  CNetChk_CommandPolicy policy;
  AddShippedKind(policy);
  std::string why;
  policy.AddRule(cells[0], cells[1], cells[2], cells[3], cells[4], why);
  if (!policy.IsAllowed(command, "t.txt", why)) return 0;

  const std::string line = platform::GbkToUtf8(command);
  if (ShellReadsMoreThanWords(line)) std::abort();
  const size_t redirect = line.find('>');
  if (redirect != std::string::npos && redirect > 0 && line[redirect - 1] >= '0' && line[redirect - 1] <= '9')
    std::abort();
  const std::vector<std::string> words = CNetChk_CommandRule::SplitWords(line);
  const std::string program = CNetChk_CommandRule::NormaliseProgram(words.at(0));
  for (const std::string& word : words) {
    if (CNetChk_CommandDenyList::IsForbiddenWord(program, word)) std::abort();
  }
  return 0;
}
