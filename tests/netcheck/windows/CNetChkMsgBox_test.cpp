#include "netcheck/windows/CNetChkMsgBox.h"

#include <sys/stat.h>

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
