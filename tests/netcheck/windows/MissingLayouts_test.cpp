// The tool's windows on a root whose layout index lacks their entries: they
// stay uncreated and every operation is harmless.
#include "netcheck/windows/CNetChkCommitWnd.h"
#include "netcheck/windows/CNetChkGuiTipWnd.h"
#include "netcheck/windows/CNetChkMsgBox.h"
#include "netcheck/windows/ToolWindowFixture.h"

namespace {

TEST_F(ToolWindowTest, WindowsWithoutTheirLayoutEntriesDoNothingHarmful) {
  m_pFolder->WriteDataFile("interface/netchkroot.auf", "");
  OrbGui::COrbRootWnd root;
  ASSERT_TRUE(root.CreateRoot(&m_Handler, {0, 0, 640, 520}, "interface/netchkroot.auf"));
  CNetChkGuiTipWnd tip(m_Host, root);
  CNetChkCommitWnd form(m_Host, root, nullptr);
  CNetChkMsgBox box(m_Host, root, nullptr, &form);
  tip.SetTipTextDefault("提示");
  tip.ShowWnd(true);
  form.ShowWnd(true);
  form.DoCommit();
  form.SetFormState(true);
  form.SetFormState(false);
  EXPECT_EQ("", form.GetTrimmedName());
  box.ShowMsg("消息");
  root.Render();
  EXPECT_EQ(0, tip.GetScrollValue());
  EXPECT_EQ(1, m_Host.m_nUploads);
}

}  // namespace
