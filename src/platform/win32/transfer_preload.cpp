#include "platform/transfer_preload.h"

namespace platform {

// WinINet is a system library that the program links: nothing to load ahead.
TransferLibraryPreload::TransferLibraryPreload() {}
TransferLibraryPreload::~TransferLibraryPreload() {}

}  // namespace platform
