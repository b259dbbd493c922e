// The quads of one frame, in drawing order, gathered into batches of the same
// texture and blend so the device draws each batch with one call. Two queues
// compare equal when they would draw the same picture; when they differ, the
// area outside which they draw the same picture can be told.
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
    int nTextureWidth = 0;  // the texture's size when the quads were queued
    int nTextureHeight = 0;
  };

  // A rectangle of whole pixels, right and bottom excluded.
  struct Area {
    int nLeft = 0;
    int nTop = 0;
    int nRight = 0;
    int nBottom = 0;
    bool IsEmpty() const { return nRight <= nLeft || nBottom <= nTop; }
    bool Intersects(const Area& other) const {
      return nLeft < other.nRight && other.nLeft < nRight && nTop < other.nBottom &&
             other.nTop < nBottom;
    }
    bool Contains(const Area& other) const {
      return nLeft <= other.nLeft && nTop <= other.nTop && other.nRight <= nRight &&
             other.nBottom <= nBottom;
    }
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

  // The area of a screen of the given size outside which this queue draws
  // the same picture as the other one: with as many quads in both, it covers
  // the quads that differ place for place, of both queues; otherwise every
  // quad between the queues' common beginning and common end, of both. It is grown to
  // cover whole each quad of this queue that touches it and that a clipped
  // drawing would not reproduce texel for texel (stretched or rotated ones).
  // False when the difference cannot be confined to an area: either queue
  // draws into the off-screen target.
  bool ChangedArea(const CKERenderer_PrimitiveQueue& other, int nScreenWidth, int nScreenHeight,
                   Area* pArea) const;

  // The pixels a quad of the queue may touch (its corners' box, widened by a
  // pixel against rounding), and whether a drawing clipped to a rectangle
  // that cuts it draws the same pixels inside as the whole quad does: true
  // for untextured and unstretched axis-aligned quads.
  Area QuadArea(int nQuad) const;
  bool IsQuadClipExact(const Step& step, int nQuad) const;

  void Swap(CKERenderer_PrimitiveQueue& other);

 private:
  std::vector<Step> m_Steps;
  std::vector<platform::RenderVertex> m_Vertices;
};
