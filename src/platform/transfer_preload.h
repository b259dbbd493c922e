// Loading the URL transfer library ahead of the first download or upload.
#pragma once

namespace platform {

// Starts loading and initialising the library on a worker thread and
// returns at once; the first transfer waits for it to finish if need be.
void PreloadTransferLibrary();

}  // namespace platform
