#include "netcheck/windows/CNetChkMsgBox.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

#include "KE_GUI/richtext/COrbRichWnd.h"
#include "netcheck/platform_client/INetChk_CommitFormView.h"
#include "netcheck/windows/ToolWindowFixture.h"

namespace {

using OrbGui::COrbWnd;
using OrbGui::OrbRect;

// The report window as the message box sees it.
class RecordingForm : public INetChk_CommitFormView {
 public:
  bool IsFormVisible() const override { return m_bVisible; }
  void HideForm() override { m_bVisible = false; }
  void SetFormState(bool bUnlocked) override { m_vecStates.push_back(bUnlocked); }
  bool m_bVisible = false;
  std::vector<bool> m_vecStates;
};

// Records the quads the frame draws, relative to the box.
class DrawRecordingMsgBox : public CNetChkMsgBox {
 public:
  using CNetChkMsgBox::CNetChkMsgBox;
  void DrawTexture(CKERenderer_Texture*, const OrbRect& rcDest, const OrbGui::OrbRectF&, uint32_t,
                   int, float) override {
    const OrbRect rc = GetRect();
    m_vecQuads.push_back({rcDest.left - rc.left, rcDest.top - rc.top, rcDest.right - rc.left,
                          rcDest.bottom - rc.top});
  }
  std::vector<OrbRect> m_vecQuads;
};

class MsgBoxTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    AddMessages("100,http://127.0.0.1/help?id=7\n");
    m_pBox = std::make_unique<DrawRecordingMsgBox>(m_Host, *m_pRoot, nullptr, &m_Form);
  }
  void TearDown() override {
    m_pBox.reset();
    ToolWindowTest::TearDown();
  }
  COrbWnd* Child(const char* szName) { return m_pBox->FindChild(szName); }

  RecordingForm m_Form;
  std::unique_ptr<DrawRecordingMsgBox> m_pBox;
};

TEST_F(MsgBoxTest, ShowMsgCentresTheBoxOverAShieldWithTwoButtons) {
  EXPECT_FALSE(m_pBox->IsVisible());
  EXPECT_EQ(252u, m_pBox->GetLayer());
  m_pBox->ShowMsg("检测报告上传成功，编号为10001");
  ASSERT_TRUE(m_pBox->IsVisible());
  EXPECT_STREQ("检测报告上传成功，编号为10001", m_pBox->GetTextWnd()->GetText());
  const OrbRect rc = m_pBox->GetRect();
  EXPECT_EQ((640 - rc.Width()) / 2, rc.left);
  EXPECT_EQ((520 - rc.Height()) / 2, rc.top);
  EXPECT_TRUE(Child("testbt")->IsVisible());
  EXPECT_TRUE(Child("testbt2")->IsVisible());
  EXPECT_FALSE(Child("testbt3")->IsVisible());
  // Without a main window the shield covers the whole root.
  ASSERT_TRUE(Child("SheildWnd")->IsVisible());
  EXPECT_TRUE(Child("SheildWnd")->GetRect() == m_pRoot->GetRect());
}

TEST_F(MsgBoxTest, TheShieldCoversTheMainWindow) {
  COrbWnd main;
  ASSERT_EQ(0, main.Create("", 0, 0, 0, 640, 500, m_pRoot.get()));
  CNetChkMsgBox box(m_Host, *m_pRoot, &main, nullptr);
  box.ShowMsg("x");
  EXPECT_TRUE(box.FindChild("SheildWnd")->GetRect() == main.GetRect());
}

TEST_F(MsgBoxTest, FrameIsDrawnOnlyAroundAText) {
  m_pBox->ShowMsg("");
  EXPECT_TRUE(m_pBox->IsVisible());
  Frame();
  EXPECT_TRUE(m_pBox->m_vecQuads.empty());

  m_pBox->ShowMsg("账号不存在");
  Frame();
  const int W = m_pBox->GetWidth();
  const int H = m_pBox->GetHeight();
  const std::vector<OrbRect> expected = {
      {0, 0, 56, 56},          {56, 0, W - 56, 56},          {W - 56, 0, W, 56},
      {0, 56, 56, H - 26},     {56, 56, W - 56, H - 26},     {W - 56, 56, W, H - 26},
      {0, H - 26, 56, H},      {56, H - 26, W - 56, H},      {W - 56, H - 26, W, H}};
  ASSERT_EQ(expected.size(), m_pBox->m_vecQuads.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_TRUE(expected[i] == m_pBox->m_vecQuads[i]) << i;
}

// A failure is not dressed as a success: the warning look takes the frame
// pictures with the warning mark, the information look those with the
// information mark, and the box switches between them.
TEST_F(MsgBoxTest, EachLookHasItsOwnFramePictures) {
  using Look = INetChk_MsgBoxView::Look;
  struct LookCase {
    Look eLook;
    const char* szTopLeft;
    const char* szBottom;
  };
  const LookCase kCases[] = {
      {Look::kWarning, "interface/netchk/msgbox_warn/lt.tga", "interface/netchk/msgbox_warn/b.tga"},
      {Look::kInformation, "interface/netchk/msgbox/lt.tga", "interface/netchk/msgbox/b.tga"},
      {Look::kWarning, "interface/netchk/msgbox_warn/lt.tga", "interface/netchk/msgbox_warn/b.tga"},
  };
  for (const LookCase& c : kCases) {
    SCOPED_TRACE(c.szTopLeft);
    m_pBox->ShowMsg("检测报告上传失败，请稍后重试。", c.eLook);
    EXPECT_EQ(c.eLook, m_pBox->GetLook());
    OrbGui::CImageSet* pSet = m_pBox->GetImageSet({1, OrbGui::IMG_NORMAL});
    ASSERT_NE(nullptr, pSet);
    ASSERT_EQ(9u, pSet->m_vecPieces.size());
    EXPECT_EQ(c.szTopLeft, pSet->m_vecPieces[0].GetFile());
    EXPECT_EQ(c.szBottom, pSet->m_vecPieces[7].GetFile());
  }
  // The box without a look is the information box.
  m_pBox->ShowMsg("检测报告上传成功，编号为10001");
  EXPECT_EQ(Look::kInformation, m_pBox->GetLook());
}

// A message that wraps is laid out in lines of about the same length rather
// than leaving a character or two alone on its last line, and no line starts
// with a comma or a full stop.
TEST_F(MsgBoxTest, WrappedMessagesHaveBalancedLines) {
  const char* const kTexts[] = {
      "您输入的游戏账号不存在，请检查后重新输入。",
      "检测报告上传成功，编号为10001，感谢您的反馈！",
      "10分钟内只能上传一次检测报告，您上一次的报告编号为10001，请稍后再试。",
  };
  for (const char* szText : kTexts) {
    SCOPED_TRACE(szText);
    m_pBox->ShowMsg(szText);
    Frame();
    const auto& lines = m_pBox->GetTextWnd()->GetRichText().GetLayout().GetLines();
    ASSERT_LE(2u, lines.size()) << "the text does not wrap in the box";
    int nLongest = 0;
    for (const auto& line : lines) nLongest = std::max(nLongest, line.nWidth);
    EXPECT_GE(lines.back().nWidth * 2, nLongest) << "last line " << lines.back().nWidth;
    // Closing punctuation stays at the end of the line it closes.
    for (size_t i = 1; i < lines.size(); ++i) {
      ASSERT_FALSE(lines[i].atoms.empty());
      const std::string strFirst = lines[i].atoms.front()->GetText().substr(0, 2);
      for (const char* szMark : {"，", "。", "！"}) EXPECT_NE(szMark, strFirst) << "line " << i;
    }
    // The lines stay inside the text window.
    for (const auto& line : lines)
      EXPECT_LE(line.nWidth, m_pBox->GetTextWnd()->GetWidth() - 2 * OrbGui::COrbRichWnd::kMarginPixels);
    // No more lines than the box's full width needs.
    OrbGui::COrbRichWnd plain;
    ASSERT_EQ(0, plain.Create("", 0, 0, 0, m_pBox->GetTextWnd()->GetWidth(),
                              m_pBox->GetTextWnd()->GetHeight(), m_pRoot.get()));
    plain.SetFontFace(m_pBox->GetTextWnd()->GetProperty().m_strFontName.c_str(),
                      m_pBox->GetTextWnd()->GetProperty().m_nFontSize);
    plain.SetStyle(m_pBox->GetTextWnd()->GetStyle());
    plain.SetText(szText);
    plain.Relayout();
    EXPECT_EQ(plain.GetRichText().GetLayout().GetLines().size(), lines.size());
  }
}

TEST_F(MsgBoxTest, QuitButtonEndsTheProgram) {
  m_pBox->ShowMsg("x");
  Frame();
  ClickOn(Child("testbt"));
  EXPECT_EQ(1, m_Host.m_nDestroys);
}

TEST_F(MsgBoxTest, OkButtonClosesTheBoxAndHandsTheVisibleFormBack) {
  for (bool bFormVisible : {false, true}) {
    m_Form.m_bVisible = bFormVisible;
    m_Form.m_vecStates.clear();
    m_pBox->ShowMsg("您输入的游戏账号不存在");
    Frame();
    ClickOn(Child("testbt2"));
    EXPECT_FALSE(m_pBox->IsVisible());
    EXPECT_EQ(bFormVisible ? std::vector<bool>{false} : std::vector<bool>{}, m_Form.m_vecStates);
    EXPECT_EQ(0, m_Host.m_nDestroys);
  }
}

// A link atom's id is a message key; its text is the address.
TEST_F(MsgBoxTest, LinkClickOpensTheAddressOfItsMessageKey) {
  m_pBox->ShowMsg("#X100帮助页面#X");
  Frame();
  const OrbRect rc = m_pBox->GetTextWnd()->GetRect();
  Click(rc.left + 5 + 10, rc.top + 5 + 6);
  EXPECT_EQ(std::vector<std::string>{"http://127.0.0.1/help?id=7"}, m_Host.m_vecOpenedUrls);
}

TEST_F(MsgBoxTest, LinkWithoutAMessageOpensAnEmptyAddressWhichFailsWithALogLine) {
  // Neither the desktop nor the browser can be had.
  const std::string strEmptyBin = m_pFolder->Root() + "/bin";
  ::mkdir(strEmptyBin.c_str(), 0755);
  const std::string strOldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", strEmptyBin.c_str(), 1);
  m_Host.m_strBrowserPath = strEmptyBin + "/no-browser";

  m_pBox->ShowMsg("#X404帮助页面#X");
  Frame();
  const OrbRect rc = m_pBox->GetTextWnd()->GetRect();
  Click(rc.left + 5 + 10, rc.top + 5 + 6);
  ::setenv("PATH", strOldPath.c_str(), 1);
  EXPECT_EQ(std::vector<std::string>{""}, m_Host.m_vecOpenedUrls);
  EXPECT_TRUE(m_pFolder->LogHas("打开url[" + m_Host.m_strBrowserPath + " ]失败"));
}

}  // namespace
