/*
 * Drives the report form through a test host that holds the configuration, resources, a settable
 * frame clock and an upload counter. SetUp builds the form hidden over the fixture's 640x520 root
 * and finds its two edits. The tests cover showing and closing the form, the account prompt, the
 * rule for enabling the commit button, name trimming, tab order, and a commit that locks the form
 * and starts exactly one upload. They also check the animated uploading text across a wrapping
 * clock, the two form states set afterwards, and that the last description is kept.
 */
#include "netcheck/windows/CNetChkCommitWnd.h"

#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/edit/COrbEdit.h"
#include "netcheck/windows/ToolWindowFixture.h"
#include "platform/window.h"

namespace {

using OrbGui::COrbEdit;
using OrbGui::COrbWnd;
using OrbGui::OrbRect;

const char kPrompt[] = "请输入游戏账号";

class CommitWndTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    m_Host.m_Config.m_strGroupName = "电信大区";
    m_Host.m_Config.m_strServerName = "一区";
    m_Host.m_Config.m_strUserName = "koru_player";
    // The form starts hidden; ShowWnd(true) is what fills it from m_Host.m_Config.
    m_pForm = std::make_unique<CNetChkCommitWnd>(m_Host, *m_pRoot, nullptr);
    m_pName = dynamic_cast<COrbEdit*>(m_pForm->FindChild("NameEditWnd"));
    m_pDescrip = dynamic_cast<COrbEdit*>(m_pForm->FindChild("DescripEditWnd"));
    ASSERT_NE(nullptr, m_pName);
    ASSERT_NE(nullptr, m_pDescrip);
  }
  void TearDown() override {
    m_pForm.reset();
    ToolWindowTest::TearDown();
  }
  COrbWnd* Child(const char* szName) { return m_pForm->FindChild(szName); }
  bool Focused(COrbWnd* pWnd) { return m_pRoot->GetManager()->GetFocus() == pWnd; }
  // The expected uploading text is the resource message followed by nDots dots.
  std::string Uploading(int nDots) {
    return m_Host.m_Resources.GetMessage("Ntc_Uploade_Uploading") + std::string(nDots, '.');
  }
  // Shows the form with the texts typed into it.
  void ShowWith(const std::string& strName, const std::string& strDescrip) {
    // The form is shown before the edits are set, because showing refills them from the
    // configuration and would overwrite the typed text.
    m_pForm->ShowWnd(true);
    m_pName->SetText(strName.c_str());
    m_pDescrip->SetText(strDescrip.c_str());
    Frame();
  }

  std::unique_ptr<CNetChkCommitWnd> m_pForm;
  COrbEdit* m_pName = nullptr;
  COrbEdit* m_pDescrip = nullptr;
};

TEST_F(CommitWndTest, ShowingFillsTheFormFromTheConfigurationOverAShield) {
  EXPECT_FALSE(m_pForm->IsVisible());
  EXPECT_EQ(200u, m_pForm->GetLayer());
  EXPECT_EQ(16, m_pName->GetMaxLength());
  EXPECT_EQ(200, m_pDescrip->GetMaxLength());
  m_Host.m_Config.m_strDescription = "上次的描述";
  m_pForm->ShowWnd(true);
  ASSERT_TRUE(m_pForm->IsVisible());
  const OrbRect rc = m_pForm->GetRect();
  // The form is centred on the 640x520 root; for example, a 400 wide form would have left = (640 -
  // 400) / 2 = 120.
  EXPECT_EQ((640 - rc.Width()) / 2, rc.left);
  EXPECT_EQ((520 - rc.Height()) / 2, rc.top);
  EXPECT_STREQ("电信大区-一区", Child("GroupServerWnd")->GetText());
  EXPECT_STREQ("koru_player", m_pName->GetText());
  // The caret sits at the end of the 11-byte configured account.
  EXPECT_EQ(11u, m_pName->GetCore().Text().GetCaret());
  EXPECT_STREQ("上次的描述", m_pDescrip->GetText());
  EXPECT_TRUE(Child("CommitdBtn")->IsVisible());
  EXPECT_FALSE(Child("CommittingWnd")->IsVisible());
  EXPECT_TRUE(Child("CloseBtn")->IsVisible());
  ASSERT_TRUE(Child("SheildWnd")->IsVisible());
  EXPECT_TRUE(Child("SheildWnd")->GetRect() == m_pRoot->GetRect());

  ClickOn(Child("CloseBtn"));
  EXPECT_FALSE(m_pForm->IsVisible());
  EXPECT_FALSE(Child("SheildWnd")->IsVisible());
}

TEST_F(CommitWndTest, AnEmptyAccountShowsThePromptWhichGoesOnFocus) {
  m_Host.m_Config.m_strUserName.clear();
  m_pForm->ShowWnd(true);
  Frame();
  // With no configured account the name edit shows the prompt, and focusing it clears it to an
  // empty text with the caret at 0.
  EXPECT_STREQ(kPrompt, m_pName->GetText());
  ClickOn(m_pName);
  ASSERT_TRUE(Focused(m_pName));
  Frame();
  EXPECT_STREQ("", m_pName->GetText());
  EXPECT_EQ(0u, m_pName->GetCore().Text().GetCaret());
}

TEST_F(CommitWndTest, CommitIsEnabledExactlyWhenBothFieldsHoldText) {
  const struct {
    const char* szName;
    const char* szDescrip;
    bool bEnabled;
  } cases[] = {{"", "", false},         {"abc", "", false},   {"", "卡顿", false},
               {"abc", "卡顿", true},   {kPrompt, "卡顿", true}, {" ", " ", true}};
  for (const auto& c : cases) {
    ShowWith(c.szName, c.szDescrip);
    EXPECT_EQ(c.bEnabled, Child("CommitdBtn")->IsEnabled()) << c.szName << "|" << c.szDescrip;
  }
}

TEST_F(CommitWndTest, TrimmedNameDropsBlanksAroundTheAccountOnly) {
  const struct {
    const char* szTyped;
    const char* szTrimmed;
  } cases[] = {{"  abc\t", "abc"}, {"abc", "abc"},    {"a b", "a b"},
               {"\r\n x \n", "x"}, {"   \t", ""},     {"", ""},
               {"玩家 一号 ", "玩家 一号"}};
  m_pForm->ShowWnd(true);
  for (const auto& c : cases) {
    m_pName->SetText(c.szTyped);
    EXPECT_EQ(c.szTrimmed, m_pForm->GetTrimmedName()) << '[' << c.szTyped << ']';
  }
}

TEST_F(CommitWndTest, TabAlternatesBetweenTheFieldsWithTheCaretAtTheEnd) {
  ShowWith("abc", "网络很卡");
  ClickOn(m_pName);
  ASSERT_TRUE(Focused(m_pName));
  for (COrbEdit* pExpected : {m_pDescrip, m_pName, m_pDescrip}) {
    // Each Tab moves focus to the other edit and puts the caret after its last byte.
    PressKey(platform::Vk::kTab, '\t');
    ASSERT_TRUE(Focused(pExpected)) << pExpected->GetName();
    EXPECT_EQ(pExpected->GetRealText().size(), pExpected->GetCore().Text().GetCaret());
  }
  // The tab itself is not typed into either field.
  EXPECT_STREQ("abc", m_pName->GetText());
  EXPECT_STREQ("网络很卡", m_pDescrip->GetText());
}

TEST_F(CommitWndTest, CommitLocksTheFormAndStartsOneUpload) {
  ShowWith("  abc\t", "游戏里很卡");
  ClickOn(m_pName);
  // The commit stores the trimmed name and the description into the configuration, disables both
  // edits and moves focus to the commit button. It also swaps the button for the uploading text
  // and hides the close button.
  m_Host.m_uNowMs = 5000;
  ClickOn(Child("CommitdBtn"));
  EXPECT_EQ(1, m_Host.m_nUploads);
  EXPECT_EQ("abc", m_Host.m_Config.m_strUserName);
  EXPECT_EQ("游戏里很卡", m_Host.m_Config.m_strDescription);
  EXPECT_FALSE(m_pName->IsEnabled());
  EXPECT_FALSE(m_pDescrip->IsEnabled());
  EXPECT_TRUE(Focused(Child("CommitdBtn")));
  EXPECT_FALSE(Child("CommitdBtn")->IsVisible());
  EXPECT_TRUE(Child("CommittingWnd")->IsVisible());
  EXPECT_FALSE(Child("CloseBtn")->IsVisible());
  EXPECT_TRUE(m_pFolder->LogHas("玩家确定开始上传报告！"));

  // Clicks right behind the first one start nothing more.
  for (uint32_t uPauseMs : {0u, 100u, 1000u}) ClickOn(Child("CommitdBtn"), uPauseMs);
  m_pForm->OnNotify(Child("CommitdBtn"), OrbGui::EV_CLICK, 0, 0);
  EXPECT_EQ(1, m_Host.m_nUploads);
}

TEST_F(CommitWndTest, UploadingDotsAdvanceEvery500Ms) {
  ShowWith("abc", "卡");
  m_Host.m_uNowMs = 0xFFFFFF00u;  // the frame clock wraps during the upload
  m_pForm->DoCommit();
  const struct {
    uint32_t uAfterMs;
    int nDots;
  } steps[] = {{0, 0}, {499, 0}, {500, 1}, {999, 1}, {1000, 2}, {1700, 3}, {2200, 0}, {2700, 1}};
  for (const auto& step : steps) {
    m_Host.m_uNowMs = 0xFFFFFF00u + step.uAfterMs;
    Frame();
    EXPECT_EQ(Uploading(step.nDots), Child("CommittingWnd")->GetText()) << step.uAfterMs;
  }
}

TEST_F(CommitWndTest, FormStateAfterAnUnknownAccountAndAfterTheMessageBox) {
  ShowWith("", "卡");
  ClickOn(m_pName);
  Type("nobody");
  m_pForm->DoCommit();
  // With true, the commit button comes back enabled, the close button returns and the shield is
  // hidden, while both edits stay disabled.
  m_pForm->SetFormState(true);
  EXPECT_FALSE(Child("CommittingWnd")->IsVisible());
  EXPECT_TRUE(Child("CommitdBtn")->IsVisible());
  EXPECT_TRUE(Child("CommitdBtn")->IsEnabled());
  EXPECT_TRUE(Child("CloseBtn")->IsVisible());
  EXPECT_FALSE(Child("SheildWnd")->IsVisible());
  EXPECT_FALSE(m_pName->IsEnabled());
  EXPECT_FALSE(m_pDescrip->IsEnabled());

  // With false, the shield covers the root again, the edits are re-enabled and focus returns to
  // the name edit, so typing continues after the old text.
  m_pForm->SetFormState(false);
  EXPECT_TRUE(Child("SheildWnd")->IsVisible());
  EXPECT_TRUE(Child("SheildWnd")->GetRect() == m_pRoot->GetRect());
  EXPECT_TRUE(m_pName->IsEnabled());
  EXPECT_TRUE(m_pDescrip->IsEnabled());
  EXPECT_TRUE(Focused(m_pName));
  Type("x");
  EXPECT_STREQ("nobodyx", m_pName->GetText());
}

TEST_F(CommitWndTest, TheLastDescriptionComesBackNextTime) {
  ShowWith("abc", "第一次的描述");
  m_pForm->DoCommit();
  // After a commit and a hide, showing the form again brings back the committed description,
  // enabled edits and the commit button.
  m_pForm->HideForm();
  EXPECT_FALSE(m_pForm->IsFormVisible());
  m_pForm->ShowWnd(true);
  EXPECT_STREQ("第一次的描述", m_pDescrip->GetText());
  EXPECT_TRUE(m_pName->IsEnabled());
  EXPECT_TRUE(Child("CommitdBtn")->IsVisible());
}

}  // namespace
