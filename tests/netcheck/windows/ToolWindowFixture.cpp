/*
 * Sets up the tool windows on a real GUI root for tests. SetUp fills a temporary client folder
 * with every layout compiled from the source tree, writes an index naming them, and writes the
 * message and control-font tables, which it loads into the fake host. It then points the controls'
 * tick source at a static clock and creates the root from the index. The input helpers feed window
 * messages through the root's MsgProc. Click, ClickOn and PressMoveRelease first advance that
 * clock by a pause.
 */
#include "netcheck/windows/ToolWindowFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "KE_GUI/controls/COrbTickSource.h"
#include "KE_Layout/COrbLayoutSource.h"
#include "KE_Layout/COrbLayoutWriter.h"
#include "platform/charset.h"
#include "platform/window.h"

namespace {
// The source tree's path, set at build time; layouts and tables are read from it.
const std::string kSourceDir = KORU_SOURCE_DIR;
// The root reads this index in CreateRoot; each compiled layout sits beside it as
// netchkroot.<name>.auc.
const char* const kRootLayoutFile = "interface/netchkroot.auf";
}  // namespace

// Order matters: the folder must exist before anything is written, and the layouts, tables and
// clock must be in place before the root is created.
void ToolWindowTest::SetUp() {
  m_pFolder = std::make_unique<TempClientFolder>();
  std::filesystem::create_directories(m_pFolder->Data() + "/interface");
  WriteLayouts();
  WriteTables();
  OrbGui::COrbTickSource::SetSource(&ControlsClock);
  m_pRoot = std::make_unique<OrbGui::COrbRootWnd>();
  ASSERT_TRUE(m_pRoot->CreateRoot(&m_Handler, {0, 0, kRootWidth, kRootHeight}, kRootLayoutFile));
}

void ToolWindowTest::TearDown() {
  // Reverse order of SetUp: the root goes before its clock source is cleared and its files are
  // removed.
  m_pRoot.reset();
  OrbGui::COrbTickSource::SetSource(nullptr);
  m_pFolder.reset();
}

// Every layout of the tool, compiled as the client assembly does.
void ToolWindowTest::WriteLayouts() {
  std::vector<std::filesystem::path> vecSources;
  for (const auto& entry : std::filesystem::directory_iterator(kSourceDir + "/assets/layouts"))
    if (entry.path().extension() == ".layout") vecSources.push_back(entry.path());
  // directory_iterator order is unspecified, so sorting gives a stable index.
  std::sort(vecSources.begin(), vecSources.end());
  std::vector<std::string> vecNames;
  for (const auto& path : vecSources) {
    std::string strName, strError;
    OrbGui::CLayoutEntry entry;
    ASSERT_TRUE(OrbGui::COrbLayoutSource::Parse(ReadTestFile(path.string()), path.string(), strName,
                                                entry, strError))
        << strError;
    m_pFolder->WriteDataFile("interface/netchkroot." + strName + ".auc",
                             OrbGui::COrbLayoutWriter::WriteLayout(entry));
    vecNames.push_back(strName);
  }
  // Written last, listing the names in the sorted order of their sources.
  m_pFolder->WriteDataFile(kRootLayoutFile, OrbGui::COrbLayoutWriter::WriteIndex(vecNames));
}

void ToolWindowTest::WriteTables() {
  for (const char* szTable : {"config/sys/NetChk_string_def.csv", "config/gui/NTWndCtrlFont.csv"}) {
    std::string strText = ReadTestFile(kSourceDir + "/assets/data/" + szTable);
    // Only the string table takes the extra rows; a missing final newline is added first, so the
    // first extra row does not join the last line.
    if (std::string(szTable).find("string_def") != std::string::npos) {
      if (!strText.empty() && strText.back() != '\n') strText += '\n';
      strText += m_strExtraMessages;
    }
    m_pFolder->WriteDataFile(szTable, platform::Utf8ToGbk(strText));
  }
  // Both tables are reloaded on every call, so rows added by AddMessages take effect at once.
  ASSERT_TRUE(m_Host.m_Resources.LoadMessages());
  ASSERT_TRUE(m_Host.m_Resources.LoadCtrlFonts());
}

void ToolWindowTest::AddMessages(const std::string& strUtf8Rows) {
  m_strExtraMessages += strUtf8Rows;
  // Keeps each batch on its own line: AddMessages("a,b") then AddMessages("c,d") gives
  // "a,b\nc,d\n".
  if (!m_strExtraMessages.empty() && m_strExtraMessages.back() != '\n') m_strExtraMessages += '\n';
  WriteTables();
}

void ToolWindowTest::Frame() { m_pRoot->Render(); }

void ToolWindowTest::Click(int x, int y, uint32_t uPauseMs) {
  // Advanced before the press, so a button's click interval since the previous click has passed.
  s_uControlsClockMs += uPauseMs;
  // The move comes first, so the press lands on the window under the cursor.
  m_pRoot->MsgProc(platform::Msg::kMouseMove, 0, platform::MakeLParam(x, y));
  m_pRoot->MsgProc(platform::Msg::kLButtonDown, platform::Mk::kLButton, platform::MakeLParam(x, y));
  m_pRoot->MsgProc(platform::Msg::kLButtonUp, 0, platform::MakeLParam(x, y));
}

void ToolWindowTest::RightClick(int x, int y) {
  m_pRoot->MsgProc(platform::Msg::kMouseMove, 0, platform::MakeLParam(x, y));
  m_pRoot->MsgProc(platform::Msg::kRButtonDown, platform::Mk::kRButton, platform::MakeLParam(x, y));
  m_pRoot->MsgProc(platform::Msg::kRButtonUp, 0, platform::MakeLParam(x, y));
}

void ToolWindowTest::MoveMouse(int x, int y) {
  m_pRoot->MsgProc(platform::Msg::kMouseMove, 0, platform::MakeLParam(x, y));
}

void ToolWindowTest::PressMoveRelease(int x, int y, int dx, int dy, uint32_t uPauseMs) {
  s_uControlsClockMs += uPauseMs;
  m_pRoot->MsgProc(platform::Msg::kMouseMove, 0, platform::MakeLParam(x, y));
  m_pRoot->MsgProc(platform::Msg::kLButtonDown, platform::Mk::kLButton, platform::MakeLParam(x, y));
  // Steps along the longer axis one pixel at a time. For dx 300 and dy -200 there are 300 moves,
  // and move 150 is at (x+150, y-100). With dx and dy both 0 there are no moves: a plain click.
  const int nSteps = std::max(std::abs(dx), std::abs(dy));
  for (int i = 1; i <= nSteps; ++i)
    m_pRoot->MsgProc(platform::Msg::kMouseMove, platform::Mk::kLButton,
                     platform::MakeLParam(x + dx * i / nSteps, y + dy * i / nSteps));
  m_pRoot->MsgProc(platform::Msg::kLButtonUp, 0, platform::MakeLParam(x + dx, y + dy));
}

void ToolWindowTest::ClickOn(OrbGui::COrbWnd* pWnd, uint32_t uPauseMs) {
  ASSERT_NE(nullptr, pWnd);
  const OrbGui::OrbRect rc = pWnd->GetRect();
  // The centre of the rect: for left 100 and right 200, x is 150.
  Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, uPauseMs);
}

void ToolWindowTest::PressKey(unsigned uVirtualKey, int nChar) {
  m_pRoot->MsgProc(platform::Msg::kKeyDown, uVirtualKey, 0);
  // A negative nChar means the key has no character, so no kChar is sent.
  if (nChar >= 0) m_pRoot->MsgProc(platform::Msg::kChar, static_cast<uintptr_t>(nChar), 0);
  m_pRoot->MsgProc(platform::Msg::kKeyUp, uVirtualKey, 0);
}

void ToolWindowTest::Type(const std::string& strGbk) {
  // Each byte goes as an unsigned char, so GBK bytes above 127 arrive as 128–255, and a
  // double-byte character comes as two messages.
  for (unsigned char c : strGbk) m_pRoot->MsgProc(platform::Msg::kChar, c, 0);
}
