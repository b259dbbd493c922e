// A fake edit host: a queue of waiting WM_CHAR bytes, a clipboard, held
// keys, and records of every event and input-method switch.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "KE_GUI/edit/COrbEditCore.h"
#include "KE_GUI/edit/IEditHost.h"

namespace edittest {

struct Event {
  uint32_t event;
  uintptr_t wParam;
  intptr_t lParam;
};

class FakeHost : public OrbGui::IEditHost {
 public:
  std::deque<unsigned> pending;
  std::vector<Event> events;
  bool hasClipboard = false;
  std::string clipboard;
  std::set<unsigned> keysDown;
  std::vector<bool> imeCalls;
  std::vector<size_t> editCharCalls;

  bool TakePendingChar(unsigned& c) override {
    if (pending.empty()) return false;
    c = pending.front();
    pending.pop_front();
    return true;
  }
  void Notify(uint32_t e, uintptr_t w, intptr_t l) override { events.push_back({e, w, l}); }
  bool GetClipboardText(std::string& s) override {
    s = clipboard;
    return hasClipboard;
  }
  void SetClipboardText(const std::string& s) override {
    clipboard = s;
    hasClipboard = true;
  }
  bool IsKeyDown(unsigned vk) override { return keysDown.count(vk) != 0; }
  void EnableIme(bool b) override { imeCalls.push_back(b); }
  void OnEditChar(size_t caret) override { editCharCalls.push_back(caret); }
  int MeasureChar(const char*, int n) override { return n == 1 ? 6 : 12; }
  uint32_t GetTick() override { return 1234; }

  int Count(uint32_t e) const {
    int n = 0;
    for (const Event& ev : events) n += ev.event == e;
    return n;
  }
};

// An edit core on a fake host, with helpers to type.
struct EditFixture {
  FakeHost host;
  OrbGui::COrbEditCore edit{host};

  // Types single-byte characters, and double-byte ones as a lead byte whose
  // trail byte waits in the queue, as the window delivers them.
  void Type(const std::string& gbk) {
    for (size_t i = 0; i < gbk.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(gbk[i]);
      if (c >= 0x81 && c <= 0xFE && i + 1 < gbk.size()) {
        host.pending.push_back(static_cast<unsigned char>(gbk[i + 1]));
        edit.OnChar(c, 1);
        ++i;
      } else {
        edit.OnChar(c, 1);
      }
    }
  }
};

}  // namespace edittest
