// Recognises the link forms of the markup on the text right after the command
// letter. They are defined by these regular expressions and matched by hand
// (each is a head, a lazy span and a literal terminator), so a span of any
// length or content costs one pass and no stack:
//   #I  "^([0-9]{3})(.*?)(#I)"           clickable icon
//   #X  "^([0-9]{3})(.*?)(#X)"           clickable text
//   #Z  "^([0-9]{3})(.*?)(#Z)"           clickable text, link data "#Z" + text
//   #O  "^([0-9]{3})(.*?)(@@@)(.*?)(#c\(-1\)#O)"   link region
//   #p  "^(id[0-9]+x[0-9]+y[0-9]+)(.*?)(#c\(-1\)#p)" position link
// and a stored #Z link reference "^(#Z)([0-9]{3})(\()([0-9]+)(\))(#Z)" at the
// '#' itself.
//
// A non-greedy link that has no terminator would scan to the end of the text
// on every attempt, so a text full of unterminated links would cost time
// square in its length. The matcher therefore first looks the terminators up
// (remembering where the next one is, so the look-ups of one text together
// stay linear); the first terminator ends the match, as the non-greedy form
// wants.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace OrbGui {

enum ERichLinkForm : int {
  RLF_ClickedIcon = 0,  // #I
  RLF_Button,           // #X
  RLF_ZLink,            // #Z
  RLF_Region,           // #O
  RLF_Position,         // #p
  RLF_ZReference,       // #Z ddd ( n ) #Z, matched at the '#'
  RLF_Count
};

struct SRichLinkMatch {
  std::string strHead;   // the three digits, or "id..x..y.."; the id of a reference
  std::string strText;   // the link text (text1 of a region); the number of a reference
  std::string strText2;  // text2 of a region
  size_t uEnd = 0;       // offset just past the terminator
};

class CRichLinkMatcher {
 public:
  explicit CRichLinkMatcher(std::string_view text) : m_Text(text) {}

  // Tries a link form on the text from offset uPos (just after the command
  // letter; for a reference, at its '#').
  bool Match(ERichLinkForm eForm, size_t uPos, SRichLinkMatch& out);

 private:
  enum ETerminator { T_I, T_X, T_Z, T_At, T_O, T_P, T_Count };
  struct SMemo {
    bool bValid = false;
    size_t uFrom = 0;
    size_t uFound = 0;
  };

  // The offset of the first terminator at or after uFrom, or npos.
  size_t Next(ETerminator eTerm, size_t uFrom);
  bool TerminatorAhead(ERichLinkForm eForm, size_t uPos);

  std::string_view m_Text;
  SMemo m_Memo[T_Count];
};

}  // namespace OrbGui
