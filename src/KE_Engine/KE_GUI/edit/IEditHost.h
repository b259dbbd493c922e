// What the edit's character handling needs from its window and the system:
// the message queue (for trail bytes), the parent's notifications, the
// clipboard, the key state, the GUI handler and text measuring. COrbEdit
// implements it; tests and the fuzzer use fakes.
#pragma once

#include <cstdint>
#include <string>

namespace OrbGui {

class IEditHost {
 public:
  virtual ~IEditHost() = default;

  // Takes the next waiting WM_CHAR out of the message queue; false when none
  // waits.
  virtual bool TakePendingChar(unsigned& uChar) = 0;
  // Sends an event to the parent (OnNotify).
  virtual void Notify(uint32_t uEvent, uintptr_t wParam, intptr_t lParam) = 0;
  // The clipboard's text in GBK; false when it holds none.
  virtual bool GetClipboardText(std::string& strGbk) = 0;
  virtual void SetClipboardText(const std::string& strGbk) = 0;
  // Whether Shift or Ctrl (virtual-key codes) is held.
  virtual bool IsKeyDown(unsigned uVirtualKey) = 0;
  // The GUI handler's input method switch and its typed-character call.
  virtual void EnableIme(bool bEnable) = 0;
  virtual void OnEditChar(size_t uCaret) = 0;
  // Width in pixels of one GBK character (one or two bytes).
  virtual int MeasureChar(const char* pChar, int nBytes) = 0;
  virtual uint32_t GetTick() = 0;
};

}  // namespace OrbGui
