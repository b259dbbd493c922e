#include "platform/video_preload.h"

namespace platform {

// SDL's video starts with the first window, on the thread that owns it.
VideoPreload::VideoPreload() {}
VideoPreload::~VideoPreload() {}

}  // namespace platform
