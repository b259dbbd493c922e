// The font slots and the size rule windows use to pick them.
#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "support/TempClientFolder.h"

namespace orbtest {
namespace {

using FontRuleTest = GuiTest;

// Slots 1 to 9 each have a size key and a pixel size. Slots 8 and 9 have pixel size 0 and no face.
// Indices 0 and 10 lie outside the table and give null.
TEST_F(FontRuleTest, SlotTableHasTheSizeKeysAndPixelSizes) {
  struct Slot {
    int nIndex, nKey, nPixels;
  };
  const Slot slots[] = {{1, 12, 13}, {2, 13, 15}, {3, 14, 14}, {4, 15, 15}, {5, 16, 17},
                        {6, 17, 17}, {7, 18, 19}, {8, 13, 0},  {9, 15, 0}};
  COrbGUIManager* m = root->GetManager();
  for (const Slot& s : slots) {
    ASSERT_NE(nullptr, m->GetFontSlot(s.nIndex));
    EXPECT_EQ(s.nKey, m->GetFontSlot(s.nIndex)->nSizeKey) << s.nIndex;
    EXPECT_EQ(s.nPixels, m->GetFontSlot(s.nIndex)->nPixelSize) << s.nIndex;
  }
  EXPECT_EQ(nullptr, m->GetFontSlot(8)->pFace);
  EXPECT_EQ(nullptr, m->GetFontSlot(9)->pFace);
  EXPECT_EQ(nullptr, m->GetFontSlot(0));
  EXPECT_EQ(nullptr, m->GetFontSlot(10));
  // No face could be opened here (no renderer, no font files): the slots
  // that name a file lack theirs.
  EXPECT_EQ(nullptr, m->GetFontSlot(3)->pFace);
  // A single slot without its face is enough to make HasAllFontFaces false.
  EXPECT_FALSE(m->HasAllFontFaces());
}

// Each case creates a window as 宋体 and then calls SetFontFace. Any face other than 宋体 switches the
// window to FreeType. 宋体 at 13 and 15 takes slots 8 and 9, while other faces take slots 2 and 4.
TEST_F(FontRuleTest, SizeAndFaceNamePickTheSlotAndTheUsedSize) {
  struct Case {
    const char* szFace;  // through SetFontFace
    int nSize;
    int nSlot;  // 0: unchanged (none)
    int nUsed;
  };
  // The size used can differ from both the request and the slot's pixel size: 黑体 12 takes slot 1
  // (13 px) but uses 14. Sizes 19 share slot 7. Sizes 11 and 20 get no slot and a used size of 0.
  const Case cases[] = {
      {"宋体", 12, 1, 12}, {"黑体", 12, 1, 14}, {"宋体", 13, 8, 13}, {"楷体", 13, 2, 15},
      {"宋体", 14, 3, 14}, {"黑体", 14, 3, 14}, {"宋体", 15, 9, 15}, {"黑体", 15, 4, 15},
      {"宋体", 16, 5, 16}, {"黑体", 16, 5, 17}, {"宋体", 17, 6, 17}, {"宋体", 18, 7, 18},
      {"黑体", 18, 7, 19}, {"宋体", 19, 7, 19}, {"黑体", 19, 7, 19}, {"宋体", 11, 0, 0},
      {"黑体", 20, 0, 0},
  };
  for (const Case& c : cases) {
    ProbeWnd w;
    ASSERT_EQ(0, w.Create("", 0, 0, 0, 10, 10, root.get(), "宋体", 0));
    EXPECT_TRUE(w.SetFontFace(c.szFace, c.nSize));
    const CWndProperty& prop = w.GetProperty();
    EXPECT_EQ(std::string(c.szFace) != "宋体", w.GetUseFreeType()) << c.szFace;
    EXPECT_EQ(c.nSlot ? root->GetManager()->GetFontSlot(c.nSlot) : nullptr, prop.m_pFont)
        << c.szFace << " " << c.nSize;
    EXPECT_EQ(c.nUsed, prop.m_nFontSizeUsed) << c.szFace << " " << c.nSize;
    // Whatever slot is picked, the requested size and face name are kept as given.
    EXPECT_EQ(c.nSize, prop.m_nFontSize);
    EXPECT_EQ(c.szFace, prop.m_strFontName);
  }
}

// With the manager not using FreeType, the face change is refused. The window keeps slot 8, which
// Create picked for 宋体 13.
TEST_F(FontRuleTest, FaceNamesAreIgnoredWhileTheManagerDoesNotUseFreeType) {
  ProbeWnd w;
  ASSERT_EQ(0, w.Create("", 0, 0, 0, 10, 10, root.get(), "宋体", 13));
  root->GetManager()->SetUseFreeType(false);
  EXPECT_FALSE(w.SetFontFace("黑体", 13));
  EXPECT_FALSE(w.GetUseFreeType());
  EXPECT_EQ(root->GetManager()->GetFontSlot(8), w.GetProperty().m_pFont);
}

// Slot 8 has no face, so the text is not drawn. The missing-face message is logged to the
// temporary client folder once for size 13, even across three frames.
TEST_F(FontRuleTest, TextOfASizeWithoutAFaceIsNotDrawnAndLoggedOncePerSize) {
  TempClientFolder folder;
  ProbeWnd w;
  ASSERT_EQ(0, w.Create("abc", 0, 0, 0, 100, 20, root.get(), "宋体", 13));
  for (int nFrame = 0; nFrame < 3; ++nFrame) root->Render();
  EXPECT_EQ(1, CountOf(folder.LogText(), "不支持该字号的FreeType字体:13"));
}

}  // namespace
}  // namespace orbtest
