#include "KE_Renderer/CKERenderer_PrimitiveQueue.h"

#include <cstring>

#include "KE_Renderer/CKERenderer_Texture.h"

void CKERenderer_PrimitiveQueue::Clear() {
  m_Steps.clear();
  m_Vertices.clear();
}

void CKERenderer_PrimitiveQueue::AddQuad(CKERenderer_Texture* pTexture,
                                         platform::BlendMode eBlend,
                                         const platform::RenderVertex corners[4]) {
  const uint64_t uSerial = pTexture ? pTexture->GetSerial() : 0;
  const uint32_t uVersion = pTexture ? pTexture->GetVersion() : 0;
  if (m_Steps.empty() || m_Steps.back().eKind != kDrawQuads ||
      m_Steps.back().pTexture != pTexture || m_Steps.back().uTextureVersion != uVersion ||
      m_Steps.back().eBlend != eBlend) {
    Step step;
    step.pTexture = pTexture;
    step.uTextureSerial = uSerial;
    step.uTextureVersion = uVersion;
    step.eBlend = eBlend;
    step.nFirstVertex = static_cast<int>(m_Vertices.size());
    m_Steps.push_back(step);
  }
  m_Vertices.insert(m_Vertices.end(), corners, corners + 4);
  m_Steps.back().nVertexCount += 4;
}

void CKERenderer_PrimitiveQueue::AddStep(EStepKind eKind) {
  Step step;
  step.eKind = eKind;
  step.nFirstVertex = static_cast<int>(m_Vertices.size());
  m_Steps.push_back(step);
}

bool CKERenderer_PrimitiveQueue::SamePictureAs(const CKERenderer_PrimitiveQueue& other) const {
  if (m_Steps.size() != other.m_Steps.size() || m_Vertices.size() != other.m_Vertices.size())
    return false;
  for (size_t i = 0; i < m_Steps.size(); ++i) {
    const Step& a = m_Steps[i];
    const Step& b = other.m_Steps[i];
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

void CKERenderer_PrimitiveQueue::Swap(CKERenderer_PrimitiveQueue& other) {
  m_Steps.swap(other.m_Steps);
  m_Vertices.swap(other.m_Vertices);
}
