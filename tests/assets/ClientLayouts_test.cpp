// The compiled layouts of the tool's windows in the assembled client folder
// against what the windows, the control-font table and the pictures expect
// of them: the children the windows look up, every picture a piece or a
// decoration window names, and a layout child for every control-font row
// (a row without one raises a box when the window is built).
#include <set>
#include <string>
#include <vector>

#include "ClientFolderFixture.h"
#include "KE_Layout/CLayoutEntry.h"
#include "KE_Layout/COrbLayoutReader.h"
#include "platform/file_system.h"

namespace {

using OrbGui::CLayoutEntry;
using OrbGui::COrbLayoutReader;

const char* const kToolLayouts[] = {"NetChkMainWnd", "UploadReportWnd", "test6", "ItemPopoWnd"};

class ClientLayoutsTest : public ClientFolderTest {
 protected:
  // The compiled layout of that name, as the GUI reads it; empty when it
  // cannot be read.
  static CLayoutEntry ReadLayout(const std::string& strName) {
    CLayoutEntry entry;
    std::string strBytes;
    const std::string strPath = "interface/netchkroot." + strName + ".auc";
    EXPECT_TRUE(platform::ReadFileBytes(strPath.c_str(), strBytes)) << strPath;
    EXPECT_EQ(OrbGui::LAYOUT_OK, COrbLayoutReader::ParseLayout(strBytes.data(), strBytes.size(), entry))
        << strPath;
    return entry;
  }
};

TEST_F(ClientLayoutsTest, IndexListsTheToolWindows) {
  std::string strBytes;
  ASSERT_TRUE(platform::ReadFileBytes("interface/netchkroot.auf", strBytes));
  std::vector<std::string> vecNames;
  ASSERT_EQ(OrbGui::LAYOUT_INDEX_OK, COrbLayoutReader::ParseIndex(strBytes.data(), strBytes.size(), vecNames));
  const std::set<std::string> setNames(vecNames.begin(), vecNames.end());
  for (const char* szName : kToolLayouts) EXPECT_EQ(1u, setNames.count(szName)) << szName;
}

struct ExpectedChild {
  const char* szLayout;
  const char* szChild;
  const char* szClass;
};

// The children the windows find by name, with the class their code takes them as.
const ExpectedChild kChildren[] = {
    {"NetChkMainWnd", "CheckingProgress", "COrbProgress"},
    {"NetChkMainWnd", "PrgsInfoWnd", "COrbWnd"},
    {"NetChkMainWnd", "StopchkBtn", "COrbButton"},
    {"NetChkMainWnd", "RechkBtn", "COrbButton"},
    {"NetChkMainWnd", "UploadRptBtn", "COrbButton"},
    {"NetChkMainWnd", "CloseBtn", "COrbButton"},
    {"NetChkMainWnd", "ResultContWnd", "COrbRichWnd"},
    {"NetChkMainWnd", "LagContWnd", "COrbRichWnd"},
    {"NetChkMainWnd", "LossContWnd", "COrbRichWnd"},
    {"NetChkMainWnd", "ChkingInfoWnd", "COrbWnd"},
    {"NetChkMainWnd", "CheckResultWnd", "COrbWnd"},
    {"NetChkMainWnd", "RepairSuggestWnd", "COrbRichWnd"},
    {"UploadReportWnd", "GroupServerWnd", "COrbWnd"},
    {"UploadReportWnd", "NameEditWnd", "COrbEdit"},
    {"UploadReportWnd", "DescripEditWnd", "COrbEdit"},
    {"UploadReportWnd", "CommitdBtn", "COrbButton"},
    {"UploadReportWnd", "CommittingWnd", "COrbWnd"},
    {"UploadReportWnd", "SheildWnd", "COrbWnd"},
    {"UploadReportWnd", "CloseBtn", "COrbButton"},
    {"test6", "test_rh2", "COrbRichWnd"},
    {"test6", "SheildWnd", "COrbWnd"},
    {"test6", "testbt", "COrbButton"},
    {"test6", "testbt2", "COrbButton"},
    {"test6", "testbt3", "COrbButton"},
    {"ItemPopoWnd", "Item_RichWnd", "COrbRichWnd"},
};

TEST_F(ClientLayoutsTest, WindowsFindTheirChildren) {
  for (const ExpectedChild& expected : kChildren) {
    const CLayoutEntry layout = ReadLayout(expected.szLayout);
    const CLayoutEntry* pChild = layout.FindChild(expected.szChild);
    ASSERT_NE(nullptr, pChild) << expected.szLayout << "/" << expected.szChild;
    EXPECT_EQ(expected.szClass, pChild->m_strClassName) << expected.szLayout << "/" << expected.szChild;
  }
}

// Every piece names a picture that is there and cuts a rectangle inside it;
// every nine-grid decoration window finds its nine piece files.
TEST_F(ClientLayoutsTest, EveryPictureALayoutNamesIsThere) {
  static const char* const kNinePieces[] = {"左上.tga", "上.tga", "右上.tga", "左.tga", "中.tga",
                                            "右.tga",   "左下.tga", "下.tga", "右下.tga"};
  for (const char* szName : kToolLayouts) {
    const CLayoutEntry layout = ReadLayout(szName);
    std::vector<const CLayoutEntry*> vecWindows = {&layout};
    for (const CLayoutEntry& child : layout.m_vecChildren) vecWindows.push_back(&child);
    for (const CLayoutEntry* pWindow : vecWindows) {
      const std::string strWhere = std::string(szName) + "/" + pWindow->m_strChildName;
      if (pWindow->IsDecorate()) {
        EXPECT_EQ("nine", pWindow->m_strDecorateType) << strWhere;
        for (const char* szPiece : kNinePieces) {
          Picture picture;
          EXPECT_TRUE(LoadPicture(pWindow->m_strDecorateImage + szPiece, picture))
              << strWhere << ": " << pWindow->m_strDecorateImage << szPiece;
        }
      }
      for (const auto& part : pWindow->m_vecParts) {
        for (const auto& item : part.m_vecItems) {
          for (const auto& piece : item.m_vecPieces) {
            Picture picture;
            ASSERT_TRUE(LoadPicture(piece.m_strTexture, picture)) << strWhere << ": " << piece.m_strTexture;
            EXPECT_GE(piece.m_nSource[0], 0) << strWhere;
            EXPECT_GE(piece.m_nSource[1], 0) << strWhere;
            EXPECT_LE(piece.m_nSource[2], picture.nWidth) << strWhere;
            EXPECT_LE(piece.m_nSource[3], picture.nHeight) << strWhere;
            EXPECT_LT(piece.m_nSource[0], piece.m_nSource[2]) << strWhere;
            EXPECT_LT(piece.m_nSource[1], piece.m_nSource[3]) << strWhere;
          }
        }
      }
    }
  }
}

// Every row of the control-font table names a direct child of its window
// and a size the Hei face has (14, 15 and 17 pixels); every child whose
// layout gives it a font, and so shows text, has its row.
TEST_F(ClientLayoutsTest, ControlFontRowsMatchTheLayouts) {
  ASSERT_TRUE(m_resources.LoadCtrlFonts());
  std::set<std::string> setRows;
  for (const CNetChk_CtrlFontRecord& record : m_resources.GetCtrlFontRecords()) {
    const std::string strWhere = record.m_strWndName + "/" + record.m_strCtrlName;
    setRows.insert(strWhere);
    const CLayoutEntry layout = ReadLayout(record.m_strWndName);
    EXPECT_NE(nullptr, layout.FindChild(record.m_strCtrlName)) << strWhere;
    EXPECT_EQ("黑体", record.m_strFontName) << strWhere;
    EXPECT_TRUE(record.m_byFontSize == 14 || record.m_byFontSize == 15 || record.m_byFontSize == 17)
        << strWhere << " size " << int(record.m_byFontSize);
  }
  for (const char* szName : {"NetChkMainWnd", "UploadReportWnd", "test6"}) {
    for (const CLayoutEntry& child : ReadLayout(szName).m_vecChildren) {
      if (child.m_uFontSize == 0) continue;
      EXPECT_EQ(1u, setRows.count(std::string(szName) + "/" + child.m_strChildName))
          << szName << "/" << child.m_strChildName << " shows text but has no control-font row";
    }
  }
}

}  // namespace
