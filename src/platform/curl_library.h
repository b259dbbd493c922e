// The URL transfer library's process-wide start, shared by the layer's
// download and upload services (not a service of its own).
#pragma once

namespace platform {

// Initialises the library once per process, whichever service comes first.
void InitialiseCurlOnce();

}  // namespace platform
