// The shield of the report window and of the message box, over the real
// main check window: while either is open the shield covers the main window,
// stays where it is when dragged, and takes every click meant for the main
// window's buttons.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "netcheck/check/INetChkCheckView.h"
#include "netcheck/windows/CNetChkCommitWnd.h"
#include "netcheck/windows/CNetChkMainWnd.h"
#include "netcheck/windows/CNetChkMsgBox.h"
#include "netcheck/windows/ToolWindowFixture.h"

namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;
using OrbGui::COrbWnd;
using OrbGui::OrbRect;

class ModalShieldTest : public ToolWindowTest {
 protected:
  void SetUp() override {
    ToolWindowTest::SetUp();
    CaptureStderr();  // pictures cannot be had without a renderer
    m_pMain = new CNetChkMainWnd(m_Host, *m_pRoot);  // the root deletes it
    m_pMain->Resize(kRootWidth, kRootHeight);
    m_pMain->ShowWnd(true);
    m_pForm = std::make_unique<CNetChkCommitWnd>(m_Host, *m_pRoot, m_pMain);
    m_pBox = std::make_unique<CNetChkMsgBox>(m_Host, *m_pRoot, m_pMain, m_pForm.get());
    GetCapturedStderr();
    // A finished run: the check-again and upload buttons take clicks.
    m_pMain->SetProgress(3, 3, kProgressFinished);
    m_pMain->EnableUpload(true);
    Frame();
  }
  void TearDown() override {
    m_pBox.reset();
    m_pForm.reset();
    ToolWindowTest::TearDown();
  }
  COrbWnd* MainChild(const char* szName) { return m_pMain->FindChild(szName); }
  void ClickOnMain(const char* szName) {
    const OrbRect rc = MainChild(szName)->GetRect();
    Click(rc.left + rc.Width() / 2, rc.top + rc.Height() / 2);
  }

  CNetChkMainWnd* m_pMain = nullptr;
  std::unique_ptr<CNetChkCommitWnd> m_pForm;
  std::unique_ptr<CNetChkMsgBox> m_pBox;
};

// Which window puts its shield up.
enum class Opener { kReportForm, kMessageBox };

class ModalShieldOpenerTest : public ModalShieldTest,
                              public ::testing::WithParamInterface<Opener> {
 protected:
  COrbWnd* Open() {
    if (GetParam() == Opener::kReportForm) {
      m_pForm->ShowWnd(true);
      return m_pForm->FindChild("SheildWnd");
    }
    m_pBox->ShowMsg("检测报告上传失败，请稍后重试。", INetChk_MsgBoxView::Look::kWarning);
    return m_pBox->FindChild("SheildWnd");
  }
};

TEST_P(ModalShieldOpenerTest, TheShieldStaysOverTheMainWindowAndTakesItsClicks) {
  COrbWnd* pShield = Open();
  ASSERT_NE(nullptr, pShield);
  Frame();
  ASSERT_TRUE(pShield->IsVisible());
  ASSERT_EQ(m_pMain->GetRect(), pShield->GetRect());
  // Dragged from a corner of the main window outside the form and the box.
  struct DragCase {
    int x, y, dx, dy;
  };
  const DragCase kDrags[] = {{20, 500, 300, -200}, {600, 20, -400, 300}, {20, 20, 2, 2}};
  for (const DragCase& d : kDrags) {
    SCOPED_TRACE(std::to_string(d.x) + "," + std::to_string(d.y));
    PressMoveRelease(d.x, d.y, d.dx, d.dy);
    Frame();
    EXPECT_EQ(m_pMain->GetRect(), pShield->GetRect());
    EXPECT_TRUE(pShield->IsVisible());
  }
  // The main window's buttons are out of reach.
  for (const char* szButton : {"RechkBtn", "CloseBtn", "UploadRptBtn"}) {
    SCOPED_TRACE(szButton);
    ClickOnMain(szButton);
    Frame();
  }
  EXPECT_TRUE(m_Host.m_vecStarts.empty());
  EXPECT_EQ(0, m_Host.m_nStopChecks);
  EXPECT_EQ(0, m_Host.m_nDestroys);
  EXPECT_EQ(0, m_Host.m_nReportWindowShows);
}

INSTANTIATE_TEST_SUITE_P(FormAndBox, ModalShieldOpenerTest,
                         ::testing::Values(Opener::kReportForm, Opener::kMessageBox));

}  // namespace
