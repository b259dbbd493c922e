#include "netcheck/check/CNetChk_CommandDenyList.h"

#include <algorithm>
#include <cstring>

namespace {

struct ProgramDenial {
  const char* szProgram;
  // Letters that may not appear in a cluster of one-letter options ("-nf").
  const char* szShortFlags;
  // Whole words; with bPrefixes a word that abbreviates one of them counts
  // too, as "ip" reads "ip l s" as "ip link set".
  const char* const* pszWords;
  bool bPrefixes;
};

const char* const kNone[] = {nullptr};
const char* const kIpWords[] = {"-batch", "-force", "-netns", "netns", "exec", "set", "add", "del",
                                "delete", "change", "replace", "flush", "append", "prepend",
                                "restore", nullptr};
const char* const kRouteWords[] = {"add", "del", "delete", "change", "flush", nullptr};
const char* const kIfconfigWords[] = {"up", "down", "add", "del", "mtu", "netmask", "broadcast",
                                      "hw", "txqueuelen", "pointopoint", "dstaddr", "arp",
                                      "promisc", "allmulti", "metric", "multicast", "address",
                                      "tunnel", nullptr};
const char* const kIpconfigWords[] = {"/release", "/release6", "/renew", "/renew6", "/flushdns",
                                      "/registerdns", "/setclassid", "/setclassid6", nullptr};
const char* const kMtrWords[] = {"--filename", nullptr};

const ProgramDenial kDenials[] = {
    {"ping", "fl", kNone, false},      // flood, preload
    {"ping6", "fl", kNone, false},
    {"ip", "", kIpWords, true},        // -b is -batch, -n is -netns
    {"route", "fp", kRouteWords, false},
    {"dig", "fk", kNone, false},       // batch file, key file
    {"arp", "fsd", kNone, false},      // file of entries, set, delete
    {"mtr", "F", kMtrWords, false},    // file of hosts
    {"ifconfig", "", kIfconfigWords, false},
    {"ipconfig", "", kIpconfigWords, false},
};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return text;
}

// "-nf4" holds the one-letter options n and f (a value may follow them).
bool ClusterHoldsFlag(const std::string& strWord, const char* szFlags) {
  if (strWord.size() < 2 || strWord[0] != '-' || strWord[1] == '-') return false;
  for (size_t i = 1; i < strWord.size(); ++i) {
    const char c = strWord[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) break;
    if (std::strchr(szFlags, c)) return true;
  }
  return false;
}

bool MatchesWord(const std::string& strWord, const char* szForbidden, bool bPrefixes) {
  if (strWord == szForbidden) return true;
  if (!bPrefixes || strWord.empty() || strWord == "-") return false;
  return std::strncmp(szForbidden, strWord.c_str(), strWord.size()) == 0;
}

}  // namespace

bool CNetChk_CommandDenyList::IsForbiddenWord(const std::string& strProgram, const std::string& strWord) {
  for (const ProgramDenial& denial : kDenials) {
    if (strProgram != denial.szProgram) continue;
    if (ClusterHoldsFlag(strWord, denial.szShortFlags)) return true;
    std::string word = Lower(strWord);
    // "ip" takes "--batch" for "-batch".
    if (denial.bPrefixes && word.compare(0, 2, "--") == 0) word.erase(0, 1);
    for (const char* const* forbidden = denial.pszWords; *forbidden; ++forbidden) {
      if (MatchesWord(word, *forbidden, denial.bPrefixes)) return true;
    }
    // Long options that carry their value after "=" ("--filename=x").
    const size_t equals = word.find('=');
    if (equals != std::string::npos && word.compare(0, 2, "--") == 0) {
      return IsForbiddenWord(strProgram, word.substr(0, equals));
    }
  }
  return false;
}

bool CNetChk_CommandDenyList::IsForbiddenValue(const std::string& strProgram, const std::string& strOption,
                                               double dValue) {
  const bool ping = strProgram == "ping" || strProgram == "ping6";
  return ping && strOption == "-i" && dValue < 0.2;
}
