// The quads of one frame, in drawing order, gathered into batches of the same
// texture and blend so the device draws each batch with one call. Two queues
// compare equal when they would draw the same picture.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/render_device.h"

class CKERenderer_Texture;

class CKERenderer_PrimitiveQueue {
 public:
  enum EStepKind : int {
    kDrawQuads = 0,    // the batch's quads
    kEnterTarget = 1,  // drawing goes into the off-screen target, cleared first
    kLeaveTarget = 2,  // drawing goes back to the screen
  };

  struct Step {
    EStepKind eKind = kDrawQuads;
    CKERenderer_Texture* pTexture = nullptr;  // null: untextured
    uint64_t uTextureSerial = 0;
    uint32_t uTextureVersion = 0;
    platform::BlendMode eBlend = platform::BlendMode::kAlpha;
    int nFirstVertex = 0;
    int nVertexCount = 0;  // four per quad
  };

  void Clear();
  // Appends a quad of four corners (clockwise from the top left).
  void AddQuad(CKERenderer_Texture* pTexture, platform::BlendMode eBlend,
               const platform::RenderVertex corners[4]);
  void AddStep(EStepKind eKind);

  const std::vector<Step>& GetSteps() const { return m_Steps; }
  const std::vector<platform::RenderVertex>& GetVertices() const { return m_Vertices; }
  int GetQuadCount() const { return static_cast<int>(m_Vertices.size() / 4); }

  // Same steps, same textures in the same state, same vertices.
  bool SamePictureAs(const CKERenderer_PrimitiveQueue& other) const;

  void Swap(CKERenderer_PrimitiveQueue& other);

 private:
  std::vector<Step> m_Steps;
  std::vector<platform::RenderVertex> m_Vertices;
};
