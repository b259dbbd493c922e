/*
 * Decides whether a downloaded command line may run. LoadRuleTable reads the rule table through
 * AddRule, which keeps a rule only when its program, words, options and operand count pass the
 * deny list. IsAllowed then checks a command in order: its length, its characters and single
 * redirection, the redirection target, every word against the deny list, the operand bound, and
 * finally the kept rules, the first match allowing it. Text arrives in GBK and is converted to
 * UTF-8 before any check, and reasons are converted back for the log.
 */
#include "netcheck/check/policy/CNetChk_CommandPolicy.h"

#include <algorithm>

#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/check/policy/CNetChk_CommandDenyList.h"
#include "platform/charset.h"

namespace {

// Characters a word may hold that the shell takes literally wherever they
// stand. Bytes of multi-byte characters (0x80 and above) are literal too.
bool IsLiteral(char c) {
  // Every byte of a multi-byte character is accepted here, so AddRule adds IsAscii for rule words.
  if (static_cast<unsigned char>(c) >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '.': case '-': case '_': case ':': case '/': case '=': case ',': case '+': case '@':
      return true;
    default:
      return false;
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsAscii(const std::string& strWord) {
  for (char c : strWord) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

const char* const CNetChk_CommandPolicy::kRuleTablePath = "./config/sys/NetChkCommandRule.csv";

bool CNetChk_CommandPolicy::LoadRuleTable(const char* szPath) {
  const char* fn = "CNetChk_CommandPolicy::LoadRuleTable";
  // Rules are cleared before loading, so a table that fails to load leaves none and IsAllowed then
  // refuses every command.
  m_vecRules.clear();
  CTabFile table;
  if (!table.Load(szPath, ',', true)) {
    Log(WL_ERROR, M_Common, "%s 命令规则表%s加载失败，下载的命令一律不执行", fn, szPath);
    return false;
  }
  // Row 0 is skipped and columns are read by their names; a refused row is logged as row + 1 and
  // left out while the remaining rows still load.
  for (unsigned row = 1; row < table.GetRowCount(); ++row) {
    const std::string program = table.GetString(row, "程序");
    const std::string subcommand = table.GetString(row, "子命令");
    const std::string options = table.GetString(row, "选项");
    const std::string host = table.GetString(row, "主机");
    const std::string redirect = table.GetString(row, "重定向");
    std::string why;
    if (!AddRule(program, subcommand, options, host, redirect, why)) {
      Log(WL_ERROR, M_Common, "%s 命令规则表第%u行（%s %s）未采用：%s", fn, row + 1, program.c_str(),
          subcommand.c_str(), why.c_str());
    }
  }
  return true;
}

bool CNetChk_CommandPolicy::AddRule(const std::string& strProgram, const std::string& strSubcommand,
                                    const std::string& strOptions, const std::string& strHost,
                                    const std::string& strRedirect, std::string& strWhy) {
  CNetChk_CommandRule rule;
  // Fields are converted to UTF-8 first, so each check below reads the same bytes IsAllowed will
  // see.
  if (!rule.Parse(platform::GbkToUtf8(strProgram), platform::GbkToUtf8(strSubcommand),
                  platform::GbkToUtf8(strOptions), platform::GbkToUtf8(strHost),
                  platform::GbkToUtf8(strRedirect), strWhy)) {
    return false;
  }
  if (CNetChk_CommandDenyList::IsForbiddenProgram(rule.GetProgram())) {
    strWhy = "规则的程序名不是可以判断的单个程序：" + platform::Utf8ToGbk(rule.GetProgram());
    return false;
  }
  for (const std::string& word : rule.GetNamedWords()) {
    // Rule words must be plain ASCII literals, so a rule holding quotes, '$', ';' or '|' is
    // refused here.
    if (!IsAscii(word) || !std::all_of(word.begin(), word.end(), IsLiteral)) {
      strWhy = "规则含有不允许的字符：" + platform::Utf8ToGbk(word);
      return false;
    }
    if (CNetChk_CommandDenyList::IsForbiddenWord(rule.GetProgram(), word)) {
      strWhy = "规则含有禁止的选项或子命令：" + platform::Utf8ToGbk(word);
      return false;
    }
  }
  for (const CNetChk_CommandRule::Option& option : rule.GetOptions()) {
    // Named as a flag, the option would take the next word (a host, say) as
    // its value unchecked.
    if (!option.bTakesValue && CNetChk_CommandDenyList::NeedsCheckedValue(rule.GetProgram(), option.strName)) {
      strWhy = "规则中的选项" + platform::Utf8ToGbk(option.strName) + "必须写明取值范围";
      return false;
    }
  }
  if (rule.GetMaxOperands() > CNetChk_CommandDenyList::MaxOperands(rule.GetProgram())) {
    strWhy = "规则允许的参数会改变网络设置（如接口地址）";
    return false;
  }
  m_vecRules.push_back(rule);
  return true;
}

bool CNetChk_CommandPolicy::FindRedirect(const std::string& strLine, size_t& uRedirect, size_t& uTarget,
                                         std::string& strWhy) {
  uRedirect = std::string::npos;
  uTarget = std::string::npos;
  // Scans once, refusing any byte that is neither blank, literal nor '>', so quotes, pipes, ';',
  // '$', '<' and '&' never reach the word split.
  for (size_t i = 0; i < strLine.size(); ++i) {
    if (strLine[i] == '>') {
      if (uRedirect != std::string::npos) {
        strWhy = "含有多个重定向";
        return false;
      }
      // "2>" redirects a descriptor in the shell's reading (and cmd takes a
      // digit before ">" for a handle even inside a word).
      if (i > 0 && strLine[i - 1] >= '0' && strLine[i - 1] <= '9') {
        strWhy = "重定向符号前紧跟数字";
        return false;
      }
      uRedirect = i;
      // ">>" appends to the target file; both are one redirection.
      if (i + 1 < strLine.size() && strLine[i + 1] == '>') ++i;
      uTarget = i + 1;
    } else if (!IsBlank(strLine[i]) && !IsLiteral(strLine[i])) {
      strWhy = "含有不允许的字符";
      return false;
    }
  }
  return true;
}

bool CNetChk_CommandPolicy::IsAllowed(const std::string& strContent, const std::string& strTargetFile,
                                      std::string& strWhy) const {
  // The length is checked on the GBK bytes, before conversion.
  if (strContent.size() > kMaxCommandBytes) {
    strWhy = "命令过长（超过" + std::to_string(kMaxCommandBytes) + "字节）";
    return false;
  }
  // In the converted line every byte of a multi-byte character is 0x80 or
  // above, so each ASCII byte is what the shell sees.
  const std::string line = platform::GbkToUtf8(strContent);
  size_t redirect = std::string::npos;
  size_t targetStart = std::string::npos;
  if (!FindRedirect(line, redirect, targetStart, strWhy)) return false;

  std::string commandPart = line;
  if (redirect != std::string::npos) {
    // Exactly one word may follow the redirection and it must equal the target file: "ping host
    // >out.txt" passes for out.txt, while "> out.txt x" does not.
    const std::vector<std::string> target = CNetChk_CommandRule::SplitWords(line.substr(targetStart));
    if (target.size() != 1 || target[0] != platform::GbkToUtf8(strTargetFile)) {
      strWhy = "重定向目标不是目标文件";
      return false;
    }
    commandPart = line.substr(0, redirect);
  }
  const std::vector<std::string> words = CNetChk_CommandRule::SplitWords(commandPart);
  if (words.empty()) {
    strWhy = "没有命令";
    return false;
  }
  const std::string program = CNetChk_CommandRule::NormaliseProgram(words[0]);
  size_t operands = 0;
  for (size_t i = 0; i < words.size(); ++i) {
    // The program word itself is checked too, along with every option and operand.
    if (CNetChk_CommandDenyList::IsForbiddenWord(program, words[i])) {
      strWhy = "含有禁止的选项或子命令：" + platform::Utf8ToGbk(words[i]);
      return false;
    }
    if (i > 0 && words[i][0] != '-') ++operands;
  }
  if (operands > CNetChk_CommandDenyList::MaxOperands(program)) {
    strWhy = "参数会改变网络设置（如接口地址）";
    return false;
  }
  // Rules are tried in table order and the first match allows the command; Matches is told whether
  // the line redirects.
  for (const CNetChk_CommandRule& rule : m_vecRules) {
    if (rule.Matches(words, redirect != std::string::npos)) return true;
  }
  strWhy = "不符合命令规则表中的任何规则";
  return false;
}
