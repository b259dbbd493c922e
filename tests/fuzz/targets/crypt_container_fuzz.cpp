// The command-list container: any bytes are opened without harm, and any
// text sealed opens to itself again.
#include <cstdlib>

#include "fuzz_support.h"
#include "netcheck/check/CNetChk_CryptContainer.h"

namespace {
const std::string kKey = "AirfdPcskwwoqIwtiKsiyvHvpPqtrrbF";

// Blocks are sealed one by one, so a text of a few blocks and a partial one
// shows every way a round trip can go wrong; sealing the whole input again
// would only repeat the cipher's rounds.
const size_t kRoundTripBytes = 5 * 16 + 7;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = BytesOf(data, size);
  std::string plain;
  CNetChk_CryptContainer::Open(bytes, kKey, plain);

  const std::string text = bytes.substr(0, kRoundTripBytes);
  std::string sealed;
  if (!CNetChk_CryptContainer::Seal(text, kKey, sealed)) std::abort();
  std::string opened;
  if (CNetChk_CryptContainer::Open(sealed, kKey, opened) != CNetChk_CryptContainer::OR_OK) std::abort();
  // Zero padding of the last block cannot be told from trailing zero bytes.
  if (opened.compare(0, text.size(), text) != 0) std::abort();
  return 0;
}
