// The check every command of the downloaded (or cached) command list passes
// before it may run. The list is written into batch files that a shell runs,
// so a command must start with a network diagnostic program named on the
// allow-list and hold no shell control: none of & | ; ` $ < % and no line
// break. One ">" is allowed, and only when the rest of the line is the target
// file the report is read from. Texts are GBK, and the shell reads the batch
// file converted from GBK: a line is therefore judged in that converted form,
// where a double-byte character never holds a control character, while a
// byte pair that is no GBK character falls apart and its second byte ('|' or
// '`', say) stands on its own.
#pragma once

#include <string>
#include <vector>

class CNetChk_CommandPolicy {
 public:
  // The programs allowed when the setting is absent: the diagnostic programs
  // of Windows and of this platform, separated by commas.
  static const char* GetDefaultAllowList();

  // strAllowList: program names separated by commas, semicolons or blanks;
  // names compare without regard to ASCII case and a trailing ".exe".
  explicit CNetChk_CommandPolicy(const std::string& strAllowList);

  // True when strContent may run. strTargetFile is the only file a ">" may
  // name. On false, strWhy says what failed (GBK).
  bool IsAllowed(const std::string& strContent, const std::string& strTargetFile,
                 std::string& strWhy) const;

  const std::vector<std::string>& GetPrograms() const { return m_vecPrograms; }

 private:
  bool IsProgramAllowed(const std::string& strCommandPart) const;

  std::vector<std::string> m_vecPrograms;  // lower case, without ".exe", in the converted form
};
