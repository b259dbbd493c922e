/*
 * Text input is only a flag here, atomic so any thread can set or read it.
 */
#include "platform/text_input.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> g_bTextInput{false};
}  // namespace

void EnableTextInput(bool bOn) { g_bTextInput.store(bOn); }
bool IsTextInputEnabled() { return g_bTextInput.load(); }

}  // namespace platform
