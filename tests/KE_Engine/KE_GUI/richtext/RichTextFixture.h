// Fakes shared by the rich text tests: font metrics with a fixed glyph width
// (or none), icons of chosen sizes, and a canvas that records its calls.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "KE_GUI/richtext/COrbRichText.h"
#include "KE_GUI/richtext/IRichTextCanvas.h"
#include "KE_GUI/richtext/IRichTextMetrics.h"

namespace richtest {

class FakeMetrics : public OrbGui::IRichTextMetrics {
 public:
  int nGlyphWidth = -1;  // negative: no face
  std::map<int, std::pair<int, int>> icons;

  int GetGlyphWidth(const char*, int) override { return nGlyphWidth; }
  bool GetIconSize(int nIcon, int& nWidth, int& nHeight) override {
    auto it = icons.find(nIcon);
    if (it == icons.end()) return false;
    nWidth = it->second.first;
    nHeight = it->second.second;
    return true;
  }
};

struct CanvasCall {
  std::string what;  // "text", "icon" or "fill"
  std::string text;
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  uint32_t colour = 0;
};

class RecordingCanvas : public OrbGui::IRichTextCanvas {
 public:
  std::vector<CanvasCall> calls;

  void DrawText(const std::string& s, int x, int y, uint32_t c, uint32_t) override {
    calls.push_back({"text", s, x, y, 0, 0, c});
  }
  void DrawIcon(int n, int x, int y, int w, int h) override {
    calls.push_back({"icon", std::to_string(n), x, y, w, h, 0});
  }
  void FillRect(int x, int y, int w, int h, uint32_t c) override {
    calls.push_back({"fill", "", x, y, w, h, c});
  }
};

// Every atom of a parsed text, in reading order.
inline std::vector<const OrbGui::CAtom*> AllAtoms(const OrbGui::COrbRichText& text) {
  std::vector<const OrbGui::CAtom*> atoms;
  for (const auto& line : text.GetLines())
    for (const auto& atom : line.atoms) atoms.push_back(atom.get());
  return atoms;
}

}  // namespace richtest
