// The rich text markup parser and its layout on any bytes: the first two
// bytes choose the line width and the font size, the rest is the markup. The
// laid-out text is drawn, hit-tested and selected, and the same bytes are fed
// to the append buffer in two pieces.
#include <cstddef>
#include <cstdint>
#include <string>

#include "KE_GUI/richtext/COrbRichText.h"
#include "KE_GUI/richtext/CRichTextBuffer.h"
#include "KE_GUI/richtext/IRichTextCanvas.h"
#include "KE_GUI/richtext/IRichTextMetrics.h"
#include "KE_Kernal/misc/KEKernal_Log.h"

namespace {

class Metrics : public OrbGui::IRichTextMetrics {
 public:
  int GetGlyphWidth(const char* p, int n) override {
    return n == 2 ? 11 : (static_cast<unsigned char>(p[0]) % 9) - 1;  // -1 means no face
  }
  bool GetIconSize(int nIcon, int& w, int& h) override {
    if (nIcon % 3 == 0) return false;
    w = nIcon % 40;
    h = nIcon % 50;
    return true;
  }
};

class Canvas : public OrbGui::IRichTextCanvas {
 public:
  size_t uBytes = 0;
  void DrawText(const std::string& s, int, int, uint32_t, uint32_t) override { uBytes += s.size(); }
  void DrawIcon(int, int, int, int, int) override {}
  void FillRect(int, int, int, int, uint32_t) override {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CKEKernal_Log::Get().SetFileLevel(6);
  CKEKernal_Log::Get().SetDisplayLevel(6);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static Metrics metrics;
  OrbGui::COrbRichText text;
  text.SetMetrics(data[0] & 1 ? &metrics : nullptr);
  text.SetWidth(data[0] * 4);
  text.SetFontSize(12 + data[1] % 8);
  text.SetAtomLimit(64 + data[1]);
  const std::string markup(reinterpret_cast<const char*>(data + 2), size - 2);
  text.SetText(markup);

  Canvas canvas;
  text.Draw(canvas, 0, 0, 0, text.GetTextHeight());
  for (int y = -1; y <= text.GetTextHeight(); y += 7)
    for (int x = -1; x <= text.GetTextWidth(); x += 5) text.HitTest(x, y);
  text.StartSelection(0, 0);
  text.ExtendSelection(text.GetTextWidth(), text.GetTextHeight());
  text.GetSelectedText();

  OrbGui::CRichTextBuffer buffer(data[1] * 8);
  buffer.Append(markup.substr(0, markup.size() / 2));
  buffer.Append(markup.substr(markup.size() / 2));
  if (buffer.Get().size() > buffer.GetCapacity()) __builtin_trap();
  text.SetText(buffer.Get());
  return 0;
}
