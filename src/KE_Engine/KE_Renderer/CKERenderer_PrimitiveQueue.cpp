/*
 * Records each frame's quads in one flat vertex array and a list of steps. Each step names a
 * contiguous run of those vertices with the texture state and blend they are drawn with, or it
 * marks a switch into or out of the off-screen target. AddQuad extends the last step while
 * texture, version and blend stay the same. SamePictureAs compares two frames exactly. ChangedArea
 * maps each quad of both queues onto its step, bounds the pixels where the frames differ, and
 * widens that bound with QuadArea and IsQuadClipExact until a clipped redraw is exact.
 */
#include "KE_Renderer/CKERenderer_PrimitiveQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "KE_Renderer/CKERenderer_Texture.h"

// vector::clear leaves the capacity as it is, so refilling the queue for a frame of similar size
// does not reallocate.
void CKERenderer_PrimitiveQueue::Clear() {
  m_Steps.clear();
  m_Vertices.clear();
}

void CKERenderer_PrimitiveQueue::AddQuad(CKERenderer_Texture* pTexture,
                                         platform::BlendMode eBlend,
                                         const platform::RenderVertex corners[4]) {
  // Serial and version are copied into the step so later comparisons need not go through the
  // texture. A null texture counts as serial 0 and version 0.
  const uint64_t uSerial = pTexture ? pTexture->GetSerial() : 0;
  const uint32_t uVersion = pTexture ? pTexture->GetVersion() : 0;
  // A new step starts when the last step is a target switch or differs in texture pointer, texture
  // version or blend; otherwise the quad joins the last batch. Example: quads with textures A, A,
  // B, A give three steps of 8, 4 and 4 vertices.
  if (m_Steps.empty() || m_Steps.back().eKind != kDrawQuads ||
      m_Steps.back().pTexture != pTexture || m_Steps.back().uTextureVersion != uVersion ||
      m_Steps.back().eBlend != eBlend) {
    Step step;
    step.pTexture = pTexture;
    step.uTextureSerial = uSerial;
    step.uTextureVersion = uVersion;
    step.eBlend = eBlend;
    // The run begins where the vertex array now ends, so runs are contiguous and in queue order,
    // which StepOfQuads relies on.
    step.nFirstVertex = static_cast<int>(m_Vertices.size());
    step.nTextureWidth = pTexture ? pTexture->GetWidth() : 0;
    step.nTextureHeight = pTexture ? pTexture->GetHeight() : 0;
    m_Steps.push_back(step);
  }
  m_Vertices.insert(m_Vertices.end(), corners, corners + 4);
  // This is always the last step: either the one just pushed or the one that matched above.
  m_Steps.back().nVertexCount += 4;
}

// A target switch carries no vertices; its nFirstVertex only marks where in the vertex array it
// falls. Because its kind is not kDrawQuads, the next AddQuad starts a fresh step.
void CKERenderer_PrimitiveQueue::AddStep(EStepKind eKind) {
  Step step;
  step.eKind = eKind;
  step.nFirstVertex = static_cast<int>(m_Vertices.size());
  m_Steps.push_back(step);
}

bool CKERenderer_PrimitiveQueue::SamePictureAs(const CKERenderer_PrimitiveQueue& other) const {
  // Queues of different sizes cannot draw the same picture. Checking the sizes first also keeps
  // the memcmp below within both arrays.
  if (m_Steps.size() != other.m_Steps.size() || m_Vertices.size() != other.m_Vertices.size())
    return false;
  for (size_t i = 0; i < m_Steps.size(); ++i) {
    const Step& a = m_Steps[i];
    const Step& b = other.m_Steps[i];
    // Textures are compared by the serial and version recorded when the quads were queued, not
    // through the pointers.
    if (a.eKind != b.eKind || a.uTextureSerial != b.uTextureSerial ||
        a.uTextureVersion != b.uTextureVersion || a.eBlend != b.eBlend ||
        a.nFirstVertex != b.nFirstVertex || a.nVertexCount != b.nVertexCount)
      return false;
  }
  // The vertices are plain floats and colours, written the same way each
  // frame, so equal pictures have equal bytes.
  return m_Vertices.empty() ||
         std::memcmp(m_Vertices.data(), other.m_Vertices.data(),
                     m_Vertices.size() * sizeof(platform::RenderVertex)) == 0;
}

namespace {

// The step each quad belongs to, quad after quad.
std::vector<const CKERenderer_PrimitiveQueue::Step*> StepOfQuads(
    const CKERenderer_PrimitiveQueue& queue) {
  // Entry i is the step of quad i. Steps cover contiguous runs in order, so counting nVertexCount
  // / 4 entries per step lines up with the vertex array; target-switch steps add no entries.
  std::vector<const CKERenderer_PrimitiveQueue::Step*> steps;
  steps.reserve(static_cast<size_t>(queue.GetQuadCount()));
  for (const CKERenderer_PrimitiveQueue::Step& step : queue.GetSteps())
    for (int i = 0; i < step.nVertexCount / 4; ++i) steps.push_back(&step);
  return steps;
}

bool SameQuad(const CKERenderer_PrimitiveQueue& a, const CKERenderer_PrimitiveQueue::Step& stepA,
              int nQuadA, const CKERenderer_PrimitiveQueue& b,
              const CKERenderer_PrimitiveQueue::Step& stepB, int nQuadB) {
  // Two quads match when they have the same texture state and blend and byte-equal vertices. Their
  // indices in the two queues may differ, as in the suffix search.
  return stepA.uTextureSerial == stepB.uTextureSerial &&
         stepA.uTextureVersion == stepB.uTextureVersion && stepA.eBlend == stepB.eBlend &&
         std::memcmp(a.GetVertices().data() + static_cast<size_t>(nQuadA) * 4,
                     b.GetVertices().data() + static_cast<size_t>(nQuadB) * 4,
                     4 * sizeof(platform::RenderVertex)) == 0;
}

void Unite(CKERenderer_PrimitiveQueue::Area* pArea, const CKERenderer_PrimitiveQueue::Area& add) {
  // An empty area acts as the identity, so a default Area can seed the union. Otherwise the result
  // is the bounding box, which may cover pixels that neither input covered.
  if (add.IsEmpty()) return;
  if (pArea->IsEmpty()) {
    *pArea = add;
    return;
  }
  pArea->nLeft = std::min(pArea->nLeft, add.nLeft);
  pArea->nTop = std::min(pArea->nTop, add.nTop);
  pArea->nRight = std::max(pArea->nRight, add.nRight);
  pArea->nBottom = std::max(pArea->nBottom, add.nBottom);
}

}  // namespace

CKERenderer_PrimitiveQueue::Area CKERenderer_PrimitiveQueue::QuadArea(int nQuad) const {
  const platform::RenderVertex* v = m_Vertices.data() + static_cast<size_t>(nQuad) * 4;
  float fLeft = v[0].x, fTop = v[0].y, fRight = v[0].x, fBottom = v[0].y;
  for (int i = 1; i < 4; ++i) {
    fLeft = std::min(fLeft, v[i].x);
    fTop = std::min(fTop, v[i].y);
    fRight = std::max(fRight, v[i].x);
    fBottom = std::max(fBottom, v[i].y);
  }
  Area area;
  // The box is rounded outward and widened by one pixel on each side. Example: x from 10.3 to 20.7
  // gives nLeft 9 and nRight 22, with the right edge excluded.
  area.nLeft = static_cast<int>(std::floor(fLeft)) - 1;
  area.nTop = static_cast<int>(std::floor(fTop)) - 1;
  area.nRight = static_cast<int>(std::ceil(fRight)) + 1;
  area.nBottom = static_cast<int>(std::ceil(fBottom)) + 1;
  return area;
}

bool CKERenderer_PrimitiveQueue::IsQuadClipExact(const Step& step, int nQuad) const {
  const platform::RenderVertex* v = m_Vertices.data() + static_cast<size_t>(nQuad) * 4;
  // Corners clockwise from the top left, as an axis-aligned rectangle.
  const bool bAxisAligned = v[0].y == v[1].y && v[1].x == v[2].x && v[2].y == v[3].y &&
                            v[3].x == v[0].x && v[0].x < v[1].x && v[0].y < v[3].y;
  if (!bAxisAligned) return false;
  if (!step.pTexture) return true;
  // One texel per pixel: the texture's span equals the rectangle's (up to
  // the quarter texel the coordinates are shifted by, or cut off at the
  // texture's edge).
  const float fTexelsWide = (v[1].u - v[0].u) * static_cast<float>(step.nTextureWidth);
  const float fTexelsHigh = (v[3].v - v[0].v) * static_cast<float>(step.nTextureHeight);
  // The u and v values must also agree along each edge, so the texture is not sheared inside the
  // rectangle.
  return std::fabs(fTexelsWide - (v[1].x - v[0].x)) < 0.5f &&
         std::fabs(fTexelsHigh - (v[3].y - v[0].y)) < 0.5f && v[1].u == v[2].u &&
         v[0].u == v[3].u && v[0].v == v[1].v && v[2].v == v[3].v;
}

bool CKERenderer_PrimitiveQueue::ChangedArea(const CKERenderer_PrimitiveQueue& other,
                                             int nScreenWidth, int nScreenHeight,
                                             Area* pArea) const {
  // Any target switch in either queue gives false and leaves *pArea untouched.
  for (const CKERenderer_PrimitiveQueue* pQueue : {this, &other})
    for (const Step& step : pQueue->m_Steps)
      if (step.eKind != kDrawQuads) return false;
  const std::vector<const Step*> mine = StepOfQuads(*this);
  const std::vector<const Step*> theirs = StepOfQuads(other);
  const int nMine = static_cast<int>(mine.size());
  const int nTheirs = static_cast<int>(theirs.size());
  Area area;
  if (nMine == nTheirs) {
    // Quad for quad: a pixel outside every changed quad's box is covered by
    // the same quads in the same order in both frames.
    for (int i = 0; i < nMine; ++i) {
      if (SameQuad(*this, *mine[i], i, other, *theirs[i], i)) continue;
      Unite(&area, QuadArea(i));
      Unite(&area, other.QuadArea(i));
    }
  } else {
    // Quads came or went: everything between the common beginning and the
    // common end has changed.
    int nPrefix = 0;
    while (nPrefix < nMine && nPrefix < nTheirs &&
           SameQuad(*this, *mine[nPrefix], nPrefix, other, *theirs[nPrefix], nPrefix))
      ++nPrefix;
    int nSuffix = 0;
    // The suffix may not reach into the prefix, so no quad is counted twice. Example: 5 quads
    // against 6, with a prefix of 2 and a suffix of 3, leave none of this queue's quads and only
    // quad 2 of the other in the area.
    while (nSuffix < nMine - nPrefix && nSuffix < nTheirs - nPrefix &&
           SameQuad(*this, *mine[nMine - 1 - nSuffix], nMine - 1 - nSuffix, other,
                    *theirs[nTheirs - 1 - nSuffix], nTheirs - 1 - nSuffix))
      ++nSuffix;
    for (int i = nPrefix; i < nMine - nSuffix; ++i) Unite(&area, QuadArea(i));
    for (int i = nPrefix; i < nTheirs - nSuffix; ++i) Unite(&area, other.QuadArea(i));
  }
  const Area screen{0, 0, nScreenWidth, nScreenHeight};
  auto clampToScreen = [&screen](Area a) {
    a.nLeft = std::max(a.nLeft, screen.nLeft);
    a.nTop = std::max(a.nTop, screen.nTop);
    a.nRight = std::min(a.nRight, screen.nRight);
    a.nBottom = std::min(a.nBottom, screen.nBottom);
    return a;
  };
  // Clamping can leave the area empty when every change lies off screen; the loop is then skipped,
  // and an empty area is returned with true.
  area = clampToScreen(area);
  // Quads the area cuts and a clipped drawing would not reproduce are taken
  // in whole, until no such quad is left.
  bool bGrew = !area.IsEmpty();
  // Uniting a quad can make the area cut other quads, so the scan repeats until a full pass adds
  // nothing. The area only grows and stays within the screen, so the loop ends. Only this queue's
  // quads are checked.
  while (bGrew) {
    bGrew = false;
    for (int i = 0; i < nMine; ++i) {
      const Area quad = clampToScreen(QuadArea(i));
      // Quads off screen, outside the area, or already inside it need no widening.
      if (quad.IsEmpty() || !quad.Intersects(area) || area.Contains(quad)) continue;
      if (IsQuadClipExact(*mine[i], i)) continue;
      Unite(&area, quad);
      bGrew = true;
    }
  }
  *pArea = area;
  return true;
}

// The vectors trade buffers without copying, so the other queue receives this one's contents.
void CKERenderer_PrimitiveQueue::Swap(CKERenderer_PrimitiveQueue& other) {
  m_Steps.swap(other.m_Steps);
  m_Vertices.swap(other.m_Vertices);
}
