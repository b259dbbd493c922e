/*
 * Starts the render device's video on a worker thread when made; the destructor waits for that
 * thread.
 */
#include "platform/video_preload.h"

#include "platform/render_device.h"

namespace platform {

VideoPreload::VideoPreload() : m_Worker([] { RenderDevice::StartVideo(nullptr); }) {}

VideoPreload::~VideoPreload() {
  if (m_Worker.joinable()) m_Worker.join();
}

}  // namespace platform
