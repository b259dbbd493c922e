#include "platform/transfer_preload.h"

namespace platform {

// Nothing to load ahead: there is no transfer library on this system yet.
TransferLibraryPreload::TransferLibraryPreload() {}
TransferLibraryPreload::~TransferLibraryPreload() {}

}  // namespace platform
