// The edit field's character handling on a script of bytes: each byte is a
// WM_CHAR (double-byte characters take their trail from the waiting bytes),
// a key, a paste of the following bytes, a selection or a focus change. The
// text must never pass the maximum length nor end in half a character, and
// the caret must stay inside it.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "KE_GUI/edit/COrbEditCore.h"
#include "KE_GUI/edit/IEditHost.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "platform/window.h"

namespace {

class Host : public OrbGui::IEditHost {
 public:
  std::deque<unsigned> pending;
  std::string clipboard;
  bool bShift = false;
  bool bCtrl = false;

  bool TakePendingChar(unsigned& c) override {
    if (pending.empty()) return false;
    c = pending.front();
    pending.pop_front();
    return true;
  }
  void Notify(uint32_t, uintptr_t, intptr_t) override {}
  bool GetClipboardText(std::string& s) override {
    s = clipboard;
    return !clipboard.empty();
  }
  void SetClipboardText(const std::string& s) override { clipboard = s; }
  bool IsKeyDown(unsigned vk) override {
    return (vk == platform::Vk::kShift && bShift) || (vk == platform::Vk::kControl && bCtrl);
  }
  void EnableIme(bool) override {}
  void OnEditChar(size_t) override {}
  int MeasureChar(const char*, int n) override { return n * 6; }
  uint32_t GetTick() override { return 0; }
};

const unsigned kKeys[] = {platform::Vk::kBack, platform::Vk::kDelete, platform::Vk::kHome,
                          platform::Vk::kEnd,  platform::Vk::kLeft,   platform::Vk::kRight,
                          platform::Vk::kUp,   platform::Vk::kDown,   platform::Vk::kTab,
                          platform::Vk::kReturn};

void Check(const OrbGui::COrbEditCore& edit, size_t uMax) {
  const std::string& text = edit.GetRealText();
  if (text.size() > uMax || edit.Text().GetCaret() > text.size() ||
      edit.Text().GetAnchor() > text.size())
    __builtin_trap();
  size_t i = 0;
  while (i < text.size()) i += OrbGui::CEditText::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  if (i != text.size()) __builtin_trap();  // half a character at the end
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  CKEKernal_Log::Get().SetFileLevel(6);
  CKEKernal_Log::Get().SetDisplayLevel(6);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Host host;
  OrbGui::COrbEditCore edit(host);
  const size_t uMax = 1 + data[0] % 64;
  edit.SetMaxLength(uMax);
  edit.SetStyle(static_cast<uint32_t>(data[1] & 0x0F) << 0 | (data[1] & 0x10 ? 0x1000u : 0) |
                0x4u);
  edit.m_bFitToWindow = (data[1] & 0x20) != 0;
  edit.SetTextArea(data[1] & 0x40 ? 60 : 0, 48, 16);
  if (data[1] & 0x80) edit.SetMaskChar('*');
  edit.SetReadOnly(false, false);

  // Every byte after the header waits in the queue as a WM_CHAR; a marker
  // byte 0x00 followed by an operation byte does something else instead.
  for (size_t i = 2; i < size; ++i) host.pending.push_back(data[i]);
  while (!host.pending.empty()) {
    const unsigned c = host.pending.front();
    host.pending.pop_front();
    if (c != 0 || host.pending.empty()) {
      edit.OnChar(c, 1);
      Check(edit, uMax);
      continue;
    }
    const unsigned op = host.pending.front();
    host.pending.pop_front();
    switch (op % 6) {
      case 0: edit.OnKeyDown(kKeys[(op / 6) % 10], 0); break;
      case 1: host.bShift = !host.bShift; break;
      case 2: host.bCtrl = !host.bCtrl; break;
      case 3: {
        // The next op / 6 waiting bytes become the clipboard and are pasted.
        std::string paste;
        for (unsigned n = op / 6; n > 0 && !host.pending.empty(); --n) {
          paste += static_cast<char>(host.pending.front());
          host.pending.pop_front();
        }
        host.clipboard = paste;
        edit.CtrlV();
        break;
      }
      case 4: edit.Text().SetSel(static_cast<long>(op / 6) - 8, static_cast<long>(op / 12) - 1); break;
      default: edit.OnFocusChanged((op / 6) & 1); break;
    }
    Check(edit, uMax);
  }
  return 0;
}
