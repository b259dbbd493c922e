/*
 * Draws frames of textured quads through a platform render device. Each frame is recorded into a
 * primitive queue and flushed only at its end. Calls go BeginFrame, then DrawQuad and optional
 * BeginTarget/EndTargetAndDraw pairs, then EndFrame and Present. EndFrame compares the queue with
 * the last frame's: an unchanged picture skips drawing and presenting, a change limited to one
 * area redraws and presents only that area when the device keeps its picture, and any other change
 * clears and redraws everything. A set shared by every device in the process stops two devices
 * from owning one window.
 */
#include "KE_Renderer/CKERenderer_Device.h"

#include <cstdio>
#include <set>

#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Renderer/CKERenderer_QuadBuilder.h"
#include "KE_Renderer/CKERenderer_Texture.h"
#include "platform/msgbox.h"
#include "platform/render_device.h"
#include "platform/window.h"

namespace {

const char* const kBoxCaption = "KERenderer";

// The windows that own a device; a window may own only one.
std::set<platform::WindowHandle>& OwnedWindows() {
  // A function-local static, so the set is built on first use whatever order other statics are
  // initialised in.
  static std::set<platform::WindowHandle> s_Owned;
  return s_Owned;
}

void ShowFailure(platform::WindowHandle hWnd, const char* szText) {
  Log(WL_ERROR, M_Engine, "%s", szText);
  platform::ShowMessageBox(hWnd, szText, kBoxCaption, platform::Mb::kOk | platform::Mb::kIconError);
}

// Any mode not listed, untextured included, blends as alpha.
platform::BlendMode BlendOfMode(int nMode) {
  switch (nMode) {
    case KEDrawMode_Additive:
      return platform::BlendMode::kAdditive;
    case KEDrawMode_Modulate:
      return platform::BlendMode::kModulate;
    default:
      return platform::BlendMode::kAlpha;
  }
}

// The index list that splits quad after quad into two triangles.
const std::vector<int>& QuadIndices(int nQuads) {
  // The buffer only grows and is shared by all callers, who read just the first nQuads * 6
  // entries. For nQuads 2 it holds 0,1,2,0,2,3,4,5,6,4,6,7.
  static std::vector<int> s_Indices;
  const size_t uNeeded = static_cast<size_t>(nQuads) * 6;
  while (s_Indices.size() < uNeeded) {
    const int nBase = static_cast<int>(s_Indices.size() / 6) * 4;
    for (int i : {0, 1, 2, 0, 2, 3}) s_Indices.push_back(nBase + i);
  }
  return s_Indices;
}

}  // namespace

CKERenderer_Device::CKERenderer_Device() = default;

CKERenderer_Device::~CKERenderer_Device() { Destroy(); }

bool CKERenderer_Device::Create(platform::WindowHandle hWnd, int nWidth, int nHeight) {
  // A null window is neither checked nor recorded, so any number of devices may be created without
  // one.
  if (hWnd && OwnedWindows().count(hWnd)) {
    char szText[256];
    std::snprintf(szText, sizeof szText, "Window [%p] has already owned a render window.",
                  static_cast<void*>(hWnd));
    ShowFailure(hWnd, szText);
    return false;
  }
  std::string strError;
  if (!platform::RenderDevice::StartVideo(&strError)) {
    ShowFailure(hWnd, "初始化Direct3D-9失败，请更新显卡驱动并安装DirectX 9.0c后重试");
    return false;
  }
  std::unique_ptr<platform::RenderDevice> pDevice =
      platform::RenderDevice::Create(hWnd, nWidth, nHeight, &strError);
  if (!pDevice) {
    char szText[512];
    std::snprintf(szText, sizeof szText,
                  "创建D3D Device失败，请尝试更新显卡驱动并重新安装DirectX 9.0c - ErrorCode[%s]",
                  strError.c_str());
    ShowFailure(hWnd, szText);
    return false;
  }
  // The old device is destroyed only after the new one exists, so a failed Create leaves the
  // previous device working.
  Destroy();
  m_pDevice = std::move(pDevice);
  m_hWnd = hWnd;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  if (hWnd) OwnedWindows().insert(hWnd);
  Log(WL_INFO, M_Engine, "当前生效的Back Buffer格式为 %s", m_pDevice->TargetFormatName().c_str());
  return true;
}

void CKERenderer_Device::Destroy() {
  if (!m_pDevice) return;
  // The offscreen target is released before the device it was drawn with.
  m_pTarget.reset();
  m_pDevice.reset();
  if (m_hWnd) OwnedWindows().erase(m_hWnd);
  m_hWnd = nullptr;
  m_Queue.Clear();
  m_LastQueue.Clear();
  m_bDrewOnce = false;
  m_bInFrame = false;
  m_bInTarget = false;
}

bool CKERenderer_Device::BeginFrame() {
  // The stats and queue are reset even without a device, so quads from an earlier frame are never
  // flushed, and EndFrame then finds no open frame and skips presenting.
  m_Stats = KERenderer_FrameStats();
  m_Queue.Clear();
  m_bInTarget = false;
  m_bInFrame = false;
  if (!m_pDevice) return false;
  int nWidth = 0, nHeight = 0;
  m_pDevice->OutputSize(&nWidth, &nHeight);
  if (nWidth <= 0 || nHeight <= 0) {
    // The device cannot draw: lost to the system, or its window is closed.
    Log(WL_ERROR, M_Engine, "Begin scene failed - ErrorCode[%s]",
        m_pDevice->IsLost() ? "D3DERR_DEVICELOST" : "E_FAIL");
    return false;
  }
  m_bInFrame = true;
  return true;
}

void CKERenderer_Device::DrawQuad(const KERenderer_Rect& rect, CKERenderer_Texture* pTexture,
                                  const KERenderer_SourceRect& source, uint32_t dwColour,
                                  int nMode, float fAngle) {
  if (!m_bInFrame) return;
  if (rect.fWidth <= 0 || rect.fHeight <= 0) return;
  // Without a texture these defaults cover the whole 0 to 1 range.
  float fS0 = 0, fT0 = 0, fS1 = 1, fT1 = 1;
  if (nMode == KEDrawMode_Untextured) pTexture = nullptr;
  if (pTexture &&
      !CKERenderer_QuadBuilder::TexelToTexCoords(source, pTexture->GetWidth(),
                                                 pTexture->GetHeight(), &fS0, &fT0, &fS1, &fT1))
    return;
  platform::RenderVertex corners[4];
  CKERenderer_QuadBuilder::BuildCorners(rect, fS0, fT0, fS1, fT1, dwColour, fAngle, corners);
  m_Queue.AddQuad(pTexture, BlendOfMode(nMode), corners);
  ++m_Stats.nQuads;
}

void CKERenderer_Device::BeginTarget() {
  // A second BeginTarget before the first is closed is ignored; targets do not nest.
  if (!m_bInFrame || m_bInTarget) return;
  m_bInTarget = true;
  m_Queue.AddStep(CKERenderer_PrimitiveQueue::kEnterTarget);
}

void CKERenderer_Device::EndTargetAndDraw(int nAlpha) {
  if (!m_bInFrame || !m_bInTarget) return;
  m_bInTarget = false;
  // The leave step is queued before the quad that shows the target, so that quad is drawn onto the
  // back buffer.
  m_Queue.AddStep(CKERenderer_PrimitiveQueue::kLeaveTarget);
  if (!m_pTarget) {
    int nWidth = 0, nHeight = 0;
    m_pDevice->OutputSize(&nWidth, &nHeight);
    // The target is made at first use, at the output size of that moment.
    m_pTarget = std::make_unique<CKERenderer_Texture>(std::string(), nWidth, nHeight,
                                                      nullptr, CKERenderer_Texture::Use::kTarget);
  }
  if (nAlpha < 0) nAlpha = 0;
  if (nAlpha > 255) nAlpha = 255;
  const float fW = static_cast<float>(m_pTarget->GetWidth());
  const float fH = static_cast<float>(m_pTarget->GetHeight());
  platform::RenderVertex corners[4];
  // The quad covers the target shifted half a pixel. Alpha sits in the top byte over white, so
  // nAlpha 128 gives 0x80FFFFFF.
  CKERenderer_QuadBuilder::BuildCorners(KERenderer_Rect{-0.5f, -0.5f, fW, fH}, 0, 0, 1, 1,
                                        (static_cast<uint32_t>(nAlpha) << 24) | 0xFFFFFFu, 0.0f,
                                        corners);
  m_Queue.AddQuad(m_pTarget.get(), platform::BlendMode::kAlpha, corners);
  ++m_Stats.nQuads;
}

void CKERenderer_Device::EndFrame() {
  if (!m_bInFrame) {
    // With no open frame nothing was queued, so Present must do nothing.
    m_bSkipPresent = true;
    return;
  }
  m_bInFrame = false;
  // A target left open is closed and drawn at full opacity.
  if (m_bInTarget) EndTargetAndDraw(255);
  const bool bExposed = m_hWnd && platform::TakeWindowExposed(m_hWnd);
  int nWidth = 0, nHeight = 0;
  m_pDevice->OutputSize(&nWidth, &nHeight);
  const bool bResized = nWidth != m_nWidth || nHeight != m_nHeight;
  m_nWidth = nWidth;
  m_nHeight = nHeight;
  // Old pixels can be reused only if a full draw has happened and the window was not exposed,
  // resized or given a new clear colour.
  const bool bPictureKept =
      m_bDrewOnce && !bExposed && !bResized && m_dwClearColour == m_dwDrawnClearColour;
  if (bPictureKept && m_Queue.SamePictureAs(m_LastQueue)) {
    m_Stats.bSkipped = true;
    m_bSkipPresent = true;
    // The last queue is not swapped here, since it describes the same picture.
    return;
  }
  CKERenderer_PrimitiveQueue::Area area;
  if (bPictureKept && m_pDevice->KeepsPicture() &&
      m_Queue.ChangedArea(m_LastQueue, nWidth, nHeight, &area)) {
    if (area.IsEmpty()) {
      // Batched otherwise, the same quads: the same picture.
      m_Stats.bSkipped = true;
      m_bSkipPresent = true;
      // The new batching is kept as the last queue so the next frame is compared with it.
      m_LastQueue.Swap(m_Queue);
      return;
    }
    FlushArea(area);
    m_bSkipPresent = false;
    m_LastQueue.Swap(m_Queue);
    return;
  }
  Flush();
  m_bPresentArea = false;
  // Only a full draw sets this, so the skip and partial paths need at least one full draw before
  // them.
  m_bDrewOnce = true;
  m_bSkipPresent = false;
  // The old queue now sits in m_Queue and is cleared by the next BeginFrame.
  m_LastQueue.Swap(m_Queue);
}

void CKERenderer_Device::Flush() {
  platform::RenderDevice* pDevice = m_pDevice.get();
  pDevice->SetTarget(nullptr);
  pDevice->Clear(m_dwClearColour);
  // This records the colour behind the picture, which EndFrame compares with to force a full
  // redraw when it changes.
  m_dwDrawnClearColour = m_dwClearColour;
  const std::vector<platform::RenderVertex>& vertices = m_Queue.GetVertices();
  for (const CKERenderer_PrimitiveQueue::Step& step : m_Queue.GetSteps()) {
    switch (step.eKind) {
      case CKERenderer_PrimitiveQueue::kEnterTarget:
        if (m_pTarget || (m_pTarget = std::make_unique<CKERenderer_Texture>(
                              std::string(), m_nWidth, m_nHeight, nullptr, CKERenderer_Texture::Use::kTarget))) {
          pDevice->SetTarget(m_pTarget->GetDeviceTexture(pDevice));
          // The target is cleared to 0, fully transparent, before the quads meant for it are
          // drawn.
          pDevice->Clear(0);
        }
        break;
      case CKERenderer_PrimitiveQueue::kLeaveTarget:
        pDevice->SetTarget(nullptr);
        break;
      case CKERenderer_PrimitiveQueue::kDrawQuads: {
        platform::RenderTexture pTexture = nullptr;
        if (step.pTexture) {
          pTexture = step.pTexture->GetDeviceTexture(pDevice);
          // A texture with no device texture skips its whole step, and no draw call is counted.
          if (!pTexture) break;
        }
        const int nQuads = step.nVertexCount / 4;
        pDevice->DrawTriangles(pTexture, step.eBlend, vertices.data() + step.nFirstVertex,
                               step.nVertexCount, QuadIndices(nQuads).data(), nQuads * 6);
        ++m_Stats.nDrawCalls;
        break;
      }
    }
  }
}

void CKERenderer_Device::FlushArea(const CKERenderer_PrimitiveQueue::Area& area) {
  platform::RenderDevice* pDevice = m_pDevice.get();
  m_Stats.bPartial = true;
  m_Stats.nAreaLeft = area.nLeft;
  m_Stats.nAreaTop = area.nTop;
  m_Stats.nAreaRight = area.nRight;
  m_Stats.nAreaBottom = area.nBottom;
  pDevice->SetTarget(nullptr);
  pDevice->SetClip(area.nLeft, area.nTop, area.nRight - area.nLeft, area.nBottom - area.nTop);
  pDevice->Clear(m_dwClearColour);
  const std::vector<platform::RenderVertex>& vertices = m_Queue.GetVertices();
  for (const CKERenderer_PrimitiveQueue::Step& step : m_Queue.GetSteps()) {
    // One buffer is reused for every step so each step's quads do not need a new allocation.
    m_AreaVertices.clear();
    // Quads are numbered by vertex position across the whole queue, four vertices each, which is
    // how QuadArea finds them.
    const int nFirstQuad = step.nFirstVertex / 4;
    for (int i = 0; i < step.nVertexCount / 4; ++i) {
      if (!m_Queue.QuadArea(nFirstQuad + i).Intersects(area)) continue;
      const platform::RenderVertex* pQuad = vertices.data() + step.nFirstVertex + i * 4;
      m_AreaVertices.insert(m_AreaVertices.end(), pQuad, pQuad + 4);
    }
    if (m_AreaVertices.empty()) continue;
    platform::RenderTexture pTexture = nullptr;
    if (step.pTexture) {
      pTexture = step.pTexture->GetDeviceTexture(pDevice);
      if (!pTexture) continue;
    }
    const int nQuads = static_cast<int>(m_AreaVertices.size() / 4);
    pDevice->DrawTriangles(pTexture, step.eBlend, m_AreaVertices.data(), nQuads * 4,
                           QuadIndices(nQuads).data(), nQuads * 6);
    ++m_Stats.nDrawCalls;
  }
  pDevice->ResetClip();
  // Present uses this to show only the redrawn area.
  m_bPresentArea = true;
  m_PresentArea = area;
}

void CKERenderer_Device::Present() {
  if (!m_pDevice || m_bSkipPresent) return;
  if (m_bPresentArea) {
    // The flag is cleared so the next present is a full one unless FlushArea runs again.
    m_bPresentArea = false;
    m_pDevice->PresentArea(m_PresentArea.nLeft, m_PresentArea.nTop,
                           m_PresentArea.nRight - m_PresentArea.nLeft,
                           m_PresentArea.nBottom - m_PresentArea.nTop);
    return;
  }
  m_pDevice->Present();
}

bool CKERenderer_Device::ReadPixels(int nX, int nY, int nWidth, int nHeight,
                                    std::vector<uint32_t>* pPixels) {
  if (!m_pDevice) return false;
  // The back buffer is selected first, so pixels are read from the picture and not from the
  // offscreen target.
  m_pDevice->SetTarget(nullptr);
  return m_pDevice->ReadPixels(nX, nY, nWidth, nHeight, pPixels);
}

void CKERenderer_Device::GetOutputSize(int* pnWidth, int* pnHeight) const {
  if (m_pDevice) {
    m_pDevice->OutputSize(pnWidth, pnHeight);
    return;
  }
  // With no device the sizes read as zero; either pointer may be null.
  if (pnWidth) *pnWidth = 0;
  if (pnHeight) *pnHeight = 0;
}

std::string CKERenderer_Device::GetRendererName() const {
  return m_pDevice ? m_pDevice->RendererName() : std::string();
}
