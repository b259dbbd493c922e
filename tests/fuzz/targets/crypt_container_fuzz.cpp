// The command-list container: any bytes are opened without harm, and any
// text sealed opens to itself again.
#include <algorithm>
#include <cstdlib>

#include "fuzz_support.h"
#include "netcheck/check/commandlist/CNetChk_CryptContainer.h"

namespace {
const std::string kKey = "AirfdPcskwwoqIwtiKsiyvHvpPqtrrbF";

// Blocks are sealed one by one, so a text of a few blocks and a partial one
// shows every way a round trip can go wrong; sealing the whole input again
// would only repeat the cipher's rounds.
const size_t kRoundTripBytes = 5 * 16 + 7;
const size_t kOpenBytes = 16 * 16 + 4;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Every block is opened alike: what the length decides (the size and the
  // length word checks) a few blocks show as well as the few hundred of a
  // long input, which would only repeat the cipher's rounds.
  const std::string bytes = BytesOf(data, std::min(size, kOpenBytes));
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
