// A frame that differs from the last one only in part is drawn again only
// where it differs (the off-screen device keeps its picture, as the software
// renderer's window does): the picture must equal the same frame drawn whole.
#include <functional>
#include <string>

#include "KE_Renderer/CKERenderer_FontManager.h"
#include "RendererFixture.h"

namespace renderer_test {
namespace {

// What a frame holds; each case changes one thing between two frames.
struct Scene {
  std::string strText = "Ping 12 ms";
  float fBoxX = 60;
  bool bBoxUnderStretched = false;
  bool bWithRotated = true;
  float fTextY = 84;
  uint32_t dwClear = 0xFF203040u;
};

class DeviceAreaTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    std::vector<uint32_t> noise(static_cast<size_t>(kScreenWidth) * kScreenHeight);
    for (size_t i = 0; i < noise.size(); ++i)
      noise[i] = 0x80000000u | (static_cast<uint32_t>(i) * 2654435761u >> 8 & 0xFFFFFF);
    m_pBackground = TextureOf("area_bg.tga", kScreenWidth, kScreenHeight, noise);
    std::vector<uint32_t> small(16 * 16);
    for (size_t i = 0; i < small.size(); ++i) small[i] = (i % 3) ? 0xFFFF8000u : 0x8000FF00u;
    m_pSmall = TextureOf("area_small.tga", 16, 16, small);
    m_pFace = Face(HeiFontPath(), 14);
    ASSERT_NE(m_pBackground, nullptr);
    ASSERT_NE(m_pSmall, nullptr);
    ASSERT_NE(m_pFace, nullptr);
  }

  void Draw(const Scene& scene) {
    Frame(scene.dwClear, [&] {
      Quad(0, 0, kScreenWidth, kScreenHeight, m_pBackground, 0xFFFFFFFFu, KEDrawMode_Normal);
      auto box = [&] {
        Quad(scene.fBoxX, 20, 40, 30, nullptr, 0xA00000FFu, KEDrawMode_Normal);
      };
      if (scene.bBoxUnderStretched) box();
      Quad(40, 10, 50, 30, m_pSmall, 0xFFFFFFFFu, KEDrawMode_Normal);  // stretched
      if (!scene.bBoxUnderStretched) box();
      if (scene.bWithRotated) Quad(110, 50, 30, 20, m_pSmall, 0xC0FFFFFFu, KEDrawMode_Normal, 0.5f);
      Fonts().DrawText(m_pFace, scene.strText.c_str(), 30, static_cast<int>(scene.fTextY),
                       kScreenWidth, kScreenHeight, 0, 0xFFFFFFFFu, 0, KEEdgeMode_Outline);
    });
  }

  // A frame covering the whole screen with one colour: the next frame is
  // then drawn all over again.
  void DrawCover() {
    Frame(0xFF000000u, [&] {
      Quad(0, 0, kScreenWidth, kScreenHeight, nullptr, 0xFF00FF00u, KEDrawMode_Untextured);
    });
  }


 public:
  CKERenderer_Texture* m_pBackground = nullptr;
  CKERenderer_Texture* m_pSmall = nullptr;
  CKERenderer_FontFace* m_pFace = nullptr;
};

TEST_F(DeviceAreaTest, PartlyChangedFrameEqualsTheWholeFrame) {
  struct Case {
    const char* szName;
    std::function<void(Scene*)> change;
    std::function<void(DeviceAreaTest*)> between;  // done after the first frame
    bool bPartial;  // drawn again only in part
    int nMaxAreaWidth;  // how wide the area drawn again may be (0: any width)
  };
  const Case cases[] = {
      // A glyph drawn for the first time (the 3) goes into the atlas without
      // making the other glyphs of the atlas count as changed.
      {"text changes", [](Scene* s) { s->strText = "Ping 13 ms"; }, nullptr, true, 30},
      {"text gets longer", [](Scene* s) { s->strText = "Ping 1234 ms"; }, nullptr, true, 0},
      {"box moves", [](Scene* s) { s->fBoxX = 63; }, nullptr, true, 0},
      {"box goes under the stretched quad", [](Scene* s) { s->bBoxUnderStretched = true; },
       nullptr, true, 0},
      {"rotated quad goes", [](Scene* s) { s->bWithRotated = false; }, nullptr, true, 0},
      {"text moves across the stretched quad", [](Scene* s) { s->fTextY = 20; }, nullptr, true,
       0},
      {"stretched texture's pixels change", [](Scene*) {},
       [](DeviceAreaTest* t) {
         const uint32_t red[4] = {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u};
         t->m_pSmall->WritePixels(3, 3, 2, 2, red);
       },
       true, 0},
      {"clear colour changes", [](Scene* s) { s->dwClear = 0xFF102030u; }, nullptr, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.szName);
    Scene first;
    Scene second;
    c.change(&second);
    DrawCover();
    Draw(first);
    if (c.between) c.between(this);
    Draw(second);
    const KERenderer_FrameStats stats = Device().GetFrameStats();
    EXPECT_FALSE(stats.bSkipped);
    EXPECT_EQ(stats.bPartial, c.bPartial);
    if (c.bPartial) {
      EXPECT_LT((stats.nAreaRight - stats.nAreaLeft) * (stats.nAreaBottom - stats.nAreaTop),
                kScreenWidth * kScreenHeight);
      if (c.nMaxAreaWidth > 0) {
        EXPECT_LE(stats.nAreaRight - stats.nAreaLeft, c.nMaxAreaWidth);
      }
    }
    const std::vector<uint32_t> partly = Screen();
    DrawCover();
    Draw(second);
    const KERenderer_FrameStats& again = Device().GetFrameStats();
    EXPECT_TRUE(!again.bPartial || (again.nAreaLeft == 0 && again.nAreaTop == 0 &&
                                    again.nAreaRight == kScreenWidth &&
                                    again.nAreaBottom == kScreenHeight));
    const std::vector<uint32_t> whole = Screen();
    ASSERT_EQ(partly.size(), whole.size());
    size_t uDiffering = 0;
    for (size_t i = 0; i < partly.size(); ++i) uDiffering += partly[i] != whole[i];
    EXPECT_EQ(uDiffering, 0u);
  }
}

}  // namespace
}  // namespace renderer_test
