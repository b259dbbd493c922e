#include "netcheck/check/policy/CNetChk_CommandDenyList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

struct ProgramDenial {
  const char* szProgram;
  // Option characters that may not appear in a cluster of one-letter options
  // ("-nf", "-4f").
  const char* szShortFlags;
  // One-letter options whose value is checked: they must stand alone as
  // their own word, so that the value is the next word ("-i0" or "-ni" hide
  // the value from the check).
  const char* szCheckedShort;
  // Whole words; with bPrefixes a word that abbreviates one of them counts
  // too, as "ip" reads "ip l s" as "ip link set".
  const char* const* pszWords;
  bool bPrefixes;
  // Long options the program takes in any unambiguous abbreviation
  // (getopt_long): "--fil" and "--fil=x" are --filename.
  const char* const* pszLongOptions;
  // The program takes "-word" as the negation of the keyword "word".
  bool bNegatedWords;
  // A ':' names an interface alias, which the program creates.
  bool bNoAliases;
  size_t uMaxOperands;
};

const size_t kAny = SIZE_MAX;
const char* const kNone[] = {nullptr};
const char* const kIpWords[] = {"-batch", "-force", "-netns", "-all", "netns", "vrf", "exec", "set",
                                "add", "del", "delete", "deleteall", "change", "replace", "update",
                                "flush", "append", "prepend", "restore", "allocspi", "expire",
                                "attach", "file", nullptr};
const char* const kRouteWords[] = {"add", "del", "delete", "change", "flush", nullptr};
const char* const kIfconfigWords[] = {"up", "down", "add", "del", "mtu", "netmask", "broadcast",
                                      "hw", "txqueuelen", "pointopoint", "dstaddr", "arp",
                                      "promisc", "allmulti", "metric", "multicast", "address",
                                      "tunnel", "trailers", "dynamic", "irq", "io_addr",
                                      "mem_start", "media", "keepalive", "outfill", "inet",
                                      "inet6", nullptr};
const char* const kIpconfigWords[] = {"/release", "/release6", "/renew", "/renew6", "/flushdns",
                                      "/registerdns", "/setclassid", "/setclassid6", nullptr};
const char* const kMtrLong[] = {"--filename", nullptr};
const char* const kArpLong[] = {"--set", "--delete", "--file", nullptr};

const ProgramDenial kDenials[] = {
    // flood, preload; the interval has a floor
    {"ping", "fl", "i", kNone, false, kNone, false, false, kAny},
    {"ping6", "fl", "i", kNone, false, kNone, false, false, kAny},
    // -b is -batch, -n is -netns
    {"ip", "", "", kIpWords, true, kNone, false, false, kAny},
    {"route", "fp", "", kRouteWords, false, kNone, false, false, kAny},
    // batch file, key file
    {"dig", "fk", "", kNone, false, kNone, false, false, kAny},
    // file of entries, set, delete
    {"arp", "fsd", "", kNone, false, kArpLong, false, false, kAny},
    // file of hosts
    {"mtr", "F", "", kNone, false, kMtrLong, false, false, kAny},
    // shows an interface when given at most one; any word after it changes it
    {"ifconfig", "", "", kIfconfigWords, false, kNone, true, true, 1},
    {"ipconfig", "", "", kIpconfigWords, false, kNone, false, false, kAny},
};

// Programs that run another program named by their words, or a script.
const char* const kLaunchers[] = {"busybox", "toybox", "env", "sudo", "doas", "su", "runuser",
                                  "sh", "bash", "dash", "zsh", "ksh", "csh", "tcsh", "fish",
                                  "cmd", "powershell", "pwsh", "wsl", "start", "call",
                                  "xargs", "nice", "ionice", "nohup", "timeout", "setsid",
                                  "stdbuf", "chroot", "taskset", "unshare", "nsenter", "watch",
                                  "time", "exec", "command", "flock", "script", "strace",
                                  "python", "python3", "perl", "awk", "find", nullptr};

const ProgramDenial* FindDenial(const std::string& strProgram) {
  for (const ProgramDenial& denial : kDenials) {
    if (strProgram == denial.szProgram) return &denial;
  }
  return nullptr;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

bool IsShortCluster(const std::string& strWord) {
  return strWord.size() >= 2 && strWord[0] == '-' && strWord[1] != '-';
}

// "-nf4" holds the one-letter options n and f. Every character after the dash
// is taken for an option: a value written into its option may hide a flag
// behind it ("-c4f" is -c 4f to getopt), but refusing such a word costs
// nothing, while stopping at a digit would let "-4f" through.
bool ClusterHoldsFlag(const std::string& strWord, const char* szFlags) {
  if (!IsShortCluster(strWord)) return false;
  return strWord.find_first_of(szFlags, 1) != std::string::npos;
}

// A checked option that does not stand alone: "-i0" (value merged into the
// option) or "-ni" (its value is the next word, unseen by the check).
bool HidesCheckedOption(const std::string& strWord, const char* szChecked) {
  if (!IsShortCluster(strWord)) return false;
  if (strWord.size() == 2) return false;
  return strWord.find_first_of(szChecked, 1) != std::string::npos;
}

bool MatchesWord(const std::string& strWord, const char* szForbidden, bool bPrefixes) {
  if (strWord == szForbidden) return true;
  if (!bPrefixes || strWord.empty() || strWord == "-") return false;
  return std::strncmp(szForbidden, strWord.c_str(), strWord.size()) == 0;
}

// "--fil" and "--fil=x" abbreviate "--filename"; "--" alone is no option.
bool AbbreviatesLongOption(const std::string& strWord, const char* const* pszLong) {
  if (strWord.size() < 3 || strWord.compare(0, 2, "--") != 0) return false;
  const std::string name = strWord.substr(0, strWord.find('='));
  for (const char* const* option = pszLong; *option; ++option) {
    if (std::strncmp(*option, name.c_str(), name.size()) == 0) return true;
  }
  return false;
}

bool IsForbiddenKeyword(const ProgramDenial& denial, std::string word) {
  // "ip" takes "--batch" for "-batch".
  if (denial.bPrefixes && word.compare(0, 2, "--") == 0) word.erase(0, 1);
  // ifconfig's "-arp" is the keyword "arp" switched off.
  if (denial.bNegatedWords && word.size() > 1 && word[0] == '-') word.erase(0, 1);
  for (const char* const* forbidden = denial.pszWords; *forbidden; ++forbidden) {
    if (MatchesWord(word, *forbidden, denial.bPrefixes)) return true;
  }
  // Long options that carry their value after "=" ("--batch=x").
  const size_t equals = word.find('=');
  if (equals != std::string::npos && word.compare(0, 1, "-") == 0) {
    return IsForbiddenKeyword(denial, word.substr(0, equals));
  }
  return false;
}

}  // namespace

bool CNetChk_CommandDenyList::IsForbiddenWord(const std::string& strProgram, const std::string& strWord) {
  const ProgramDenial* denial = FindDenial(strProgram);
  if (!denial) return false;
  if (ClusterHoldsFlag(strWord, denial->szShortFlags)) return true;
  if (HidesCheckedOption(strWord, denial->szCheckedShort)) return true;
  const std::string word = Lower(strWord);
  if (AbbreviatesLongOption(word, denial->pszLongOptions)) return true;
  if (denial->bNoAliases && word.find(':') != std::string::npos) return true;
  return IsForbiddenKeyword(*denial, word);
}

bool CNetChk_CommandDenyList::IsForbiddenValue(const std::string& strProgram, const std::string& strOption,
                                               double dValue) {
  const bool ping = strProgram == "ping" || strProgram == "ping6";
  return ping && strOption == "-i" && dValue < 0.2;
}

bool CNetChk_CommandDenyList::NeedsCheckedValue(const std::string& strProgram, const std::string& strOption) {
  const ProgramDenial* denial = FindDenial(strProgram);
  return denial && strOption.size() == 2 && strOption[0] == '-' &&
         std::strchr(denial->szCheckedShort, strOption[1]) != nullptr && strOption[1] != '\0';
}

bool CNetChk_CommandDenyList::IsForbiddenProgram(const std::string& strProgram) {
  if (strProgram.empty()) return true;
  for (char c : strProgram) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (!plain) return true;
  }
  for (const char* const* launcher = kLaunchers; *launcher; ++launcher) {
    if (strProgram == *launcher) return true;
  }
  return false;
}

size_t CNetChk_CommandDenyList::MaxOperands(const std::string& strProgram) {
  const ProgramDenial* denial = FindDenial(strProgram);
  return denial ? denial->uMaxOperands : kAny;
}
