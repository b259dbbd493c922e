// Character widths measured on a real FreeType face: the glyph box (bitmap
// left offset plus bitmap width) and the pen advance.
#include "KE_GUI/richtext/CFaceGlyphWidths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KE_GUI/core/COrbDraw.h"
#include "KE_Renderer/CKERenderer_FontFace.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "support/PlatformServices.h"

namespace {

using namespace OrbGui;

class GlyphWidthsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KORU_SKIP_WITHOUT(platform::Service::kRenderDevice);
    ASSERT_TRUE(m_System.CreateDevice(nullptr, 64, 64));
    COrbDraw::SetRenderSystem(&m_System);
    std::ifstream in("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    m_pFace = m_System.GetFontManager().CreateFontFaceFromMemory("hei", bytes.data(), bytes.size(), 14);
    ASSERT_NE(m_pFace, nullptr);
  }
  void TearDown() override { COrbDraw::SetRenderSystem(nullptr); }

  CKERenderer_RenderSystem m_System;
  CKERenderer_FontFace* m_pFace = nullptr;
};

TEST_F(GlyphWidthsTest, BoxAndAdvanceOfSingleAndDoubleByteCharacters) {
  CFaceGlyphWidths box(GLYPH_BOX);
  CFaceGlyphWidths advance;
  struct Case {
    const char* szChar;
    char16_t wch;
  } cases[] = {{"i", u'i'}, {"W", u'W'}, {"1", u'1'}, {"网", u'网'}, {"，", u'，'}};
  for (const Case& c : cases) {
    const int nBytes = static_cast<int>(std::string(c.szChar).size());
    const CKERenderer_Glyph* pGlyph = m_pFace->GetGlyph(c.wch);
    ASSERT_NE(pGlyph, nullptr);
    ASSERT_TRUE(pGlyph->bHasPixels) << c.szChar;
    EXPECT_EQ(box.Get(m_pFace, c.szChar, nBytes), pGlyph->nLeft + pGlyph->nWidth) << c.szChar;
    EXPECT_EQ(advance.Get(m_pFace, c.szChar, nBytes), pGlyph->nAdvance) << c.szChar;
  }
  // The two differ both ways: a full-width comma's box ends at its dot, well
  // before the pen moves on; a W reaches past its advance.
  EXPECT_LT(box.Get(m_pFace, "，", 2), advance.Get(m_pFace, "，", 2));
  EXPECT_GT(box.Get(m_pFace, "W", 1), advance.Get(m_pFace, "W", 1));
  // No face: the layout falls back to the nominal widths.
  EXPECT_EQ(box.Get(nullptr, "i", 1), -1);
}

// A text window lays a run out character by character and draws the run in
// one go: only the advances add up to the width drawn, so a line laid out by
// them never runs past the window.
TEST_F(GlyphWidthsTest, AdvancesAddUpToTheDrawnWidthOfARun) {
  const std::string strRun = "检测报告上传成功，编号为10001，感谢您的反馈！";  // GBK bytes
  CFaceGlyphWidths advance;
  CFaceGlyphWidths box(GLYPH_BOX);
  int nAdvances = 0, nBoxes = 0;
  for (size_t i = 0; i < strRun.size();) {
    const int nBytes = static_cast<unsigned char>(strRun[i]) >= 0x81 ? 2 : 1;
    nAdvances += advance.Get(m_pFace, strRun.data() + i, nBytes);
    nBoxes += box.Get(m_pFace, strRun.data() + i, nBytes);
    i += nBytes;
  }
  const int nDrawn = COrbDraw::MeasureText(m_pFace, strRun);
  EXPECT_EQ(nDrawn, nAdvances);
  EXPECT_LT(nBoxes, nDrawn) << "the boxes fall short of the drawn run";
}

}  // namespace
