/*
 * A drawing device that cannot be made. Create reports the service once, stores the shared reason
 * and returns null, and StartVideo fails the same way. Every member acts as if on an empty
 * offscreen target of 0 by 0. Texture creation returns null; drawing, clipping, targets and
 * reading pixels report failure; presenting does nothing; LastError gives the same reason.
 */
#include "platform/render_device.h"

#include "platform/null/unavailable.h"

namespace platform {

// No drawing device on this system yet: Create fails with the reason, so
// every drawing path takes its failure branch.

struct RenderDeviceImpl {};

namespace {
// The one reason every failing call hands back, through error or LastError.
const char* const kNoDevice = "no drawing device on this system yet";
}  // namespace

std::unique_ptr<RenderDevice> RenderDevice::Create(WindowHandle /*window*/, int /*width*/,
                                                   int /*height*/, std::string* error) {
  ReportUnavailable("the drawing device");
  if (error) *error = kNoDevice;
  return nullptr;
}

bool RenderDevice::StartVideo(std::string* error) {
  if (error) *error = kNoDevice;
  return false;
}

std::string RenderDevice::LastError() { return kNoDevice; }

RenderDevice::RenderDevice(std::unique_ptr<RenderDeviceImpl> impl) : m_impl(std::move(impl)) {}
RenderDevice::~RenderDevice() = default;
std::string RenderDevice::RendererName() const { return std::string(); }
std::string RenderDevice::TargetFormatName() const { return std::string(); }
bool RenderDevice::IsOffscreen() const { return true; }
// Null width or height pointers are skipped; the others get 0.
void RenderDevice::OutputSize(int* width, int* height) const {
  if (width) *width = 0;
  if (height) *height = 0;
}
RenderTexture RenderDevice::CreateTexture(int, int, bool, std::string* error) {
  if (error) *error = kNoDevice;
  return nullptr;
}
void RenderDevice::DestroyTexture(RenderTexture /*texture*/) {}
bool RenderDevice::UpdateTexture(RenderTexture, int, int, int, int, const uint32_t*, int) {
  return false;
}
bool RenderDevice::SetTarget(RenderTexture /*target*/) { return false; }
bool RenderDevice::SetClip(int, int, int, int) { return false; }
void RenderDevice::ResetClip() {}
bool RenderDevice::Clear(uint32_t /*argb*/) { return false; }
bool RenderDevice::DrawTriangles(RenderTexture, BlendMode, const RenderVertex*, int, const int*,
                                 int) {
  return false;
}
void RenderDevice::Present() {}
void RenderDevice::PresentArea(int, int, int, int) {}
bool RenderDevice::KeepsPicture() const { return false; }
bool RenderDevice::ReadPixels(int, int, int, int, std::vector<uint32_t>*) { return false; }
std::weak_ptr<void> RenderDevice::LifetimeToken() const { return m_lifetime; }

}  // namespace platform
