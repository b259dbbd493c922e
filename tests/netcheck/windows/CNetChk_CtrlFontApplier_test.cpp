/*
 * Checks that CNetChk_CtrlFontApplier applies the rows of the control-font table to the named
 * children of one window. Each test builds a root with a main window holding a label, a button and
 * a grandchild under the label, plus a second window. It then writes a table into the temporary
 * client folder, loads it through CNetChk_UtilResMgr and runs InitCtrlFonts on the main window.
 * The checks cover font name and size, colours, edge mode, force-show, zero columns, children it
 * cannot find and the refresh flag.
 */
#include "netcheck/windows/CNetChk_CtrlFontApplier.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KE_Engine/KE_GUI/GuiFixture.h"
#include "KE_GUI/controls/COrbButton.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "support/TempClientFolder.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using OrbGui::COrbButton;
using OrbGui::COrbWnd;

// Counts the texts set on it, so a refresh shows.
class TextCountingWnd : public COrbWnd {
 public:
  // Counts the call before passing it on, so the base still stores the text and GetText returns
  // it.
  void SetText(const char* szText) override {
    ++m_nSetText;
    COrbWnd::SetText(szText);
  }
  int m_nSetText = 0;
};

class CtrlFontApplierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_Root.CreateRoot(&m_Handler, {0, 0, 640, 520}, "interface/netchkroot.auf"));
    Make(m_Wnd, "MainWnd", &m_Root);
    Make(m_Label, "Label", &m_Wnd);
    Make(m_Button, "Btn", &m_Wnd);
    // A child of the label, so it is a grandchild of MainWnd and a direct-child lookup by name
    // does not find it.
    Make(m_Nested, "Nested", &m_Label);
    // A sibling of MainWnd; table rows for OtherWnd name a "Label" too, and they must not reach
    // MainWnd's label.
    Make(m_Other, "OtherWnd", &m_Root);
    m_Label.SetText("label text");
    // Clears the count left by the fixture's own SetText, so tests see only the applier's calls.
    m_Label.m_nSetText = 0;
  }
  // Runs before the member windows are destructed.
  void TearDown() override { m_Root.Destroy(); }

  static void Make(COrbWnd& wnd, const char* szName, COrbWnd* pParent) {
    // Create is expected to return 0; a failed ASSERT here returns only from Make.
    ASSERT_EQ(0, wnd.Create("", 0, 0, 0, 100, 20, pParent));
    wnd.SetName(szName);
  }

  // Loads a control-font table of the given data rows.
  void LoadTable(const std::string& strRows) {
    // The header gives the column order the rows use: window, control, font, normal, hover and
    // pressed text colours, edge colour, size, edge mode and force-show.
    m_Folder.WriteDataFile("config/gui/NTWndCtrlFont.csv",
                           "WndName,CtrlName,FontName,EnableColor,MouseOverColor,MouseDownColor,"
                           "EdgeColor,FontSize,EdgeMode,ForceShowText\n" +
                               strRows);
    ASSERT_TRUE(m_Resources.LoadCtrlFonts());
  }

  TempClientFolder m_Folder;
  CNetChk_UtilResMgr m_Resources;
  orbtest::RecordingHandler m_Handler;
  OrbGui::COrbRootWnd m_Root;
  COrbWnd m_Wnd;
  TextCountingWnd m_Label;
  COrbButton m_Button;
  COrbWnd m_Nested;
  COrbWnd m_Other;
};

TEST_F(CtrlFontApplierTest, RowsOfTheWindowSetFontColoursEdgeAndForceShow) {
  LoadTable(
      "MainWnd,Label,黑体,FF112233,0,0,FF445566,15,1,1\n"
      "MainWnd,Btn,黑体,FFAAAAAA,FFBBBBBB,FFCCCCCC,0,17,0,2\n"
      "OtherWnd,Label,宋体,FF000001,0,0,0,12,0,1\n");
  // Read before the apply, so the check below can show that a zero edge column leaves the button's
  // edge as it was.
  const uint32_t uButtonEdge = m_Button.GetEdgeColour({1, OrbGui::IMG_HOVER});
  // With refresh false, no text is set again, as checked at the end.
  CNetChk_CtrlFontApplier(m_Resources).InitCtrlFonts(m_Wnd, false);

  EXPECT_EQ("黑体", m_Label.GetProperty().m_strFontName);
  EXPECT_EQ(15, m_Label.GetProperty().m_nFontSize);
  EXPECT_TRUE(m_Label.GetUseFreeType());  // the Hei face, so size 15 has a face
  EXPECT_EQ(15, m_Label.GetProperty().m_nFontSizeUsed);
  EXPECT_EQ(1, m_Label.GetEdgeMode());
  EXPECT_TRUE(m_Label.GetForceShowText());
  EXPECT_EQ(0xFF112233u, m_Label.GetTextColour({1, OrbGui::IMG_NORMAL}));
  EXPECT_EQ(0xFF445566u, m_Label.GetEdgeColour({1, OrbGui::IMG_NORMAL}));

  EXPECT_EQ(17, m_Button.GetProperty().m_nFontSize);
  // The row's force-show column is 2.
  EXPECT_FALSE(m_Button.GetForceShowText());  // only 1 counts as set
  EXPECT_EQ(0xFFAAAAAAu, m_Button.GetTextColour({1, OrbGui::IMG_NORMAL}));
  EXPECT_EQ(0xFFBBBBBBu, m_Button.GetTextColour({1, OrbGui::IMG_HOVER}));
  EXPECT_EQ(0xFFCCCCCCu, m_Button.GetTextColour({1, OrbGui::IMG_PRESSED}));
  EXPECT_EQ(uButtonEdge, m_Button.GetEdgeColour({1, OrbGui::IMG_HOVER}));  // edge 0 leaves it
  EXPECT_EQ(0, m_Label.m_nSetText);
}

TEST_F(CtrlFontApplierTest, ZeroColoursLeaveTheLayoutColours) {
  // Set before the apply; the row's colour columns are all 0, so these values must survive.
  m_Label.SetTextColour({1, OrbGui::IMG_NORMAL}, 0xFF010203u);
  m_Label.SetEdgeColour({1, OrbGui::IMG_NORMAL}, 0xFF040506u);
  LoadTable("MainWnd,Label,黑体,0,0,0,0,14,0,0\n");
  CNetChk_CtrlFontApplier(m_Resources).InitCtrlFonts(m_Wnd, false);
  EXPECT_EQ(14, m_Label.GetProperty().m_nFontSize);
  EXPECT_EQ(0xFF010203u, m_Label.GetTextColour({1, OrbGui::IMG_NORMAL}));
  EXPECT_EQ(0xFF040506u, m_Label.GetEdgeColour({1, OrbGui::IMG_NORMAL}));
}

// Only direct children count: a grandchild's name raises the box like an
// unknown one, and the rows after it are still applied.
TEST_F(CtrlFontApplierTest, MissingChildRaisesTheBoxAndTheNextRowsApply) {
  LoadTable(
      "MainWnd,Nested,黑体,FF000001,0,0,0,15,0,0\n"
      "MainWnd,Ghost,黑体,FF000001,0,0,0,15,0,0\n"
      "MainWnd,Label,黑体,FF000001,0,0,0,17,0,0\n");
  // The missing-child message box is written to stderr when run headless.
  CaptureStderr();
  CNetChk_CtrlFontApplier(m_Resources).InitCtrlFonts(m_Wnd, false);
  EXPECT_EQ(
      u8"[KEKernal MessageBox] 初始化窗口控件字体 找不到此子窗口 Nested\n"
      u8"[KEKernal MessageBox] 初始化窗口控件字体 找不到此子窗口 Ghost\n",
      GetCapturedStderr());
  EXPECT_EQ(17, m_Label.GetProperty().m_nFontSize);
  // Nested's row is skipped, so its size never becomes 15, while Label's later row of 17 is still
  // applied.
  EXPECT_NE(15, m_Nested.GetProperty().m_nFontSize);
}

TEST_F(CtrlFontApplierTest, RefreshSetsTheSameTextAgain) {
  LoadTable("MainWnd,Label,黑体,0,0,0,0,17,0,0\n");
  // With refresh true, the label's current text is set once more, unchanged.
  CNetChk_CtrlFontApplier(m_Resources).InitCtrlFonts(m_Wnd, true);
  EXPECT_EQ(1, m_Label.m_nSetText);
  EXPECT_STREQ("label text", m_Label.GetText());
}

}  // namespace
