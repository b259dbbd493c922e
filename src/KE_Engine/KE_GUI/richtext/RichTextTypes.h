// Value types shared by the rich text parser, its atoms and the rich window:
// the drawing state a piece of markup sets, the record a clickable atom
// carries, and the kinds of atoms and links.
#pragma once

#include <cstdint>
#include <string>

namespace OrbGui {

enum ERichAtomKind : int {
  RAK_Text = 0,          // CText: a run of text in one colour and style
  RAK_Icon = 1,          // CIcon: a numbered picture
  RAK_ClickedIcon = 2,   // CClickedIcon: an icon that reports clicks
  RAK_Button = 3,        // CBtn: a clickable text
};

// What kind of link markup made a clickable atom.
enum ERichLinkKind : uint32_t {
  RLK_None = 0,
  RLK_ClickedIcon = 1,   // #I ddd text #I
  RLK_Button = 2,        // #X ddd text #X
  RLK_ZLink = 3,         // #Z ddd text #Z
  RLK_ZReference = 4,    // #Z ddd ( n ) #Z, a stored link reference
  RLK_Region = 5,        // #O ddd text1 @@@ text2 #c(-1)#O
  RLK_Position = 6,      // #pid n x n y n text #c(-1)#p
};

// Style flags of the parser state: five set by #b or toggled by #u, two more
// set by #d.
enum ERichStyleFlag : uint32_t {
  RSF_Bold = 0x01,       // #b
  RSF_Underline = 0x02,  // #u (toggled)
  RSF_DFlag = 0x80,      // #d
  RSF_Link = 0x100,      // not markup: set on the atoms of a link
};

// The drawing state that markup changes and text takes on.
struct SRichStyle {
  uint32_t uColour = 0xFFFFFFFFu;
  uint32_t uFlags = 0;      // ERichStyleFlag bits
  int nSizeIndex = 0;       // #E digit
  int nSizeValue = 0;       // #E(n)
  int nEffectIndex = 0;     // #e digit
  int nEffectValue = 0;     // #e(n)
  int nLayoutValue = 0;     // #U ddd

  bool operator==(const SRichStyle& o) const {
    return uColour == o.uColour && uFlags == o.uFlags && nSizeIndex == o.nSizeIndex &&
           nSizeValue == o.nSizeValue && nEffectIndex == o.nEffectIndex &&
           nEffectValue == o.nEffectValue && nLayoutValue == o.nLayoutValue;
  }
  bool operator!=(const SRichStyle& o) const { return !(*this == o); }
};

// The record of the atom a click hit, handed to the parent with events 1537
// and 1539.
struct SRichHitRecord {
  uint32_t uId = 0;
  uint32_t uId2 = 0;
  ERichLinkKind eKind = RLK_None;
};

// What a clickable atom carries: its hit record, its link data and, for a
// position link, the x and y numbers.
struct SRichLinkRecord {
  SRichHitRecord hit;
  std::string strData;
  int nPosX = 0;
  int nPosY = 0;
};

}  // namespace OrbGui
