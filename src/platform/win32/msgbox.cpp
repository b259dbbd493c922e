#include "platform/msgbox.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/charset.h"

namespace platform {

namespace {

struct Button {
  int id;
  const char* name;
};

// The buttons of a box type in their order on the box (MB_DEFBUTTONn counts in it).
std::vector<Button> ButtonsOf(unsigned type) {
  switch (type & 0xF) {
    case Mb::kOkCancel: return {{MbResult::kOk, "ok"}, {MbResult::kCancel, "cancel"}};
    case Mb::kAbortRetryIgnore:
      return {{MbResult::kAbort, "abort"}, {MbResult::kRetry, "retry"}, {MbResult::kIgnore, "ignore"}};
    case Mb::kYesNoCancel:
      return {{MbResult::kYes, "yes"}, {MbResult::kNo, "no"}, {MbResult::kCancel, "cancel"}};
    case Mb::kYesNo: return {{MbResult::kYes, "yes"}, {MbResult::kNo, "no"}};
    case Mb::kRetryCancel: return {{MbResult::kRetry, "retry"}, {MbResult::kCancel, "cancel"}};
    default: return {{MbResult::kOk, "ok"}};
  }
}

int DefaultButton(const std::vector<Button>& buttons, unsigned type) {
  size_t index = (type >> 8) & 0xF;
  if (index >= buttons.size()) index = 0;
  return buttons[index].id;
}

bool SameName(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    const char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
    const char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
    if (ca != cb) return false;
  }
  return *a == *b;
}

void EchoToStderr(const char* textGbk, const char* captionGbk) {
  const std::string line = "[" + GbkToConsole(captionGbk ? captionGbk : "") + "] " +
                           GbkToConsole(textGbk ? textGbk : "") + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

std::wstring Wide(const char* gbk) {
  const std::u16string utf16 = GbkToUtf16(gbk ? gbk : "");
  return std::wstring(utf16.begin(), utf16.end());
}

}  // namespace

int ShowMessageBox(WindowHandle /*owner*/, const char* textGbk, const char* captionGbk,
                   unsigned type) {
  const std::vector<Button> buttons = ButtonsOf(type);
  if (const char* answer = std::getenv("KORU_MSGBOX_ANSWER"); answer && *answer) {
    EchoToStderr(textGbk, captionGbk);
    for (const Button& b : buttons)
      if (SameName(b.name, answer)) return b.id;
    return DefaultButton(buttons, type);
  }
  // Our box types, icons and results carry the system's own numbers.
  return ::MessageBoxW(nullptr, Wide(textGbk).c_str(), Wide(captionGbk).c_str(), type);
}

}  // namespace platform
