/*
 * Exercises the loading of three CSV tables: messages, per-control fonts and network-quality
 * thresholds. Each test writes tables into a fresh client folder and loads them through a new
 * manager, then reads the results back through the getters. It covers duplicate and empty keys,
 * header-only tables, numeric and hexadecimal conversions with clamping, and tables that are
 * missing. The last test loads the shipped sample tables, converted from UTF-8, and checks that
 * every message key the program uses has a text with exactly the expected format placeholder.
 */
#include "netcheck/resources/CNetChk_UtilResMgr.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "support/TempClientFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// A fresh working folder per test; the narrow literals of this file are GBK
// already, as the client folder holds its tables.
class UtilResMgrTest : public ::testing::Test {
 protected:
  // A UTF-8 table of assets/, converted as the client folder build does.
  static std::string ReadSource(const std::string& strRelative) {
    // Source tables are stored as UTF-8, while the manager reads the client folder's encoding, so
    // they are converted before being written.
    return platform::Utf8ToGbk(ReadTestFile(std::string(KORU_SOURCE_DIR) + "/" + strRelative));
  }
  void WriteFile(const std::string& strRelative, const std::string& strBytes) {
    m_Folder.WriteDataFile(strRelative, strBytes);
  }
  TempClientFolder m_Folder;
};

TEST_F(UtilResMgrTest, MessagesLaterKeyWinsAndEmptyNamesAreSkipped) {
  // Ntc_A appears twice, so the later row wins; the row with an empty name is dropped, and the
  // quoted cell keeps its comma.
  WriteFile("config/sys/NetChk_string_def.csv",
             "name,msg\nNtc_A,first\n,orphan\nNtc_A,second\nNtc_B,\"a, b\"\n");
  CNetChk_UtilResMgr mgr;
  EXPECT_TRUE(mgr.LoadMessages());
  EXPECT_EQ("second", mgr.GetMessage("Ntc_A"));
  EXPECT_EQ("a, b", mgr.GetMessage("Ntc_B"));
  EXPECT_EQ("", mgr.GetMessage("Ntc_Missing"));
  // Both an unknown key and an empty key give an empty text rather than failing.
  EXPECT_EQ("", mgr.GetMessage(""));
}

TEST_F(UtilResMgrTest, HeaderOnlyTablesLoadEmpty) {
  // A table with only its header still loads successfully and yields no entries.
  WriteFile("config/sys/NetChk_string_def.csv", "name,msg\n");
  WriteFile("config/gui/NTWndCtrlFont.csv", "WndName,CtrlName\n");
  CNetChk_UtilResMgr mgr;
  EXPECT_TRUE(mgr.LoadMessages());
  EXPECT_TRUE(mgr.LoadCtrlFonts());
  EXPECT_TRUE(mgr.GetCtrlFontRecords().empty());
}

TEST_F(UtilResMgrTest, ControlFontConversions) {
  // Colours are read as hexadecimal, so "12" becomes 0x12, "0x1A" is accepted and "zz" or an empty
  // cell gives 0. A row with an empty control name leaves no record.
  WriteFile("config/gui/NTWndCtrlFont.csv",
             "WndName,CtrlName,FontName,EnableColor,MouseOverColor,MouseDownColor,EdgeColor,"
             "FontSize,EdgeMode,ForceShowText\n"
             "MainWnd,OkBtn,黑体,FF00FF00,ffffffff,0,0,300,2,1\n"
             "MainWnd,Title,楷体,,zz,0x1A,12,,,2\n"
             "MainWnd,Big,宋体,0,0,0,0,4294967340,-1,4294967297\n"
             "MainWnd,,宋体,1,1,1,1,1,1,1\n"
             "ReportWnd,Edit,宋体,1,1,1,1,1,1,1\n");
  CNetChk_UtilResMgr mgr;
  EXPECT_TRUE(mgr.LoadCtrlFonts());
  const std::vector<CNetChk_CtrlFontRecord>& records = mgr.GetCtrlFontRecords();
  // Five data rows give three records: the row with no control name and the ReportWnd row add
  // none.
  ASSERT_EQ(3u, records.size());

  const CNetChk_CtrlFontRecord& ok = records[0];
  EXPECT_EQ("MainWnd", ok.m_strWndName);
  EXPECT_EQ("OkBtn", ok.m_strCtrlName);
  EXPECT_EQ("黑体", ok.m_strFontName);
  EXPECT_EQ(0xFF00FF00u, ok.m_uEnableColor);
  EXPECT_EQ(0xFFFFFFFFu, ok.m_uMouseOverColor);
  EXPECT_EQ(0u, ok.m_uMouseDownColor);
  // 300 keeps only its low 8 bits: 300 - 256 = 44.
  EXPECT_EQ(44, ok.m_byFontSize);
  EXPECT_EQ(2, ok.m_byEdgeMode);
  EXPECT_TRUE(ok.m_bForceShowText);

  const CNetChk_CtrlFontRecord& title = records[1];
  EXPECT_EQ(0u, title.m_uEnableColor);     // empty cell
  EXPECT_EQ(0u, title.m_uMouseOverColor);  // not hexadecimal
  EXPECT_EQ(0x1Au, title.m_uMouseDownColor);
  EXPECT_EQ(0x12u, title.m_uEdgeColor);
  EXPECT_EQ(0, title.m_byFontSize);
  EXPECT_EQ(0, title.m_byEdgeMode);
  EXPECT_FALSE(title.m_bForceShowText);  // 2 is not 1

  // Out-of-range numbers are held at the int limits before the low 8 bits are
  // kept; -1 keeps its low 8 bits too.
  const CNetChk_CtrlFontRecord& big = records[2];
  // 4294967340 is clamped to INT_MAX, 0x7FFFFFFF, whose low 8 bits are 0xFF = 255; -1 also gives
  // 0xFF.
  EXPECT_EQ(255, big.m_byFontSize);
  EXPECT_EQ(255, big.m_byEdgeMode);
  // 4294967297 clamps to INT_MAX rather than wrapping to 1, so it does not equal 1 and reads as
  // false.
  EXPECT_FALSE(big.m_bForceShowText);

  EXPECT_EQ(3u, mgr.GetCtrlFontsOf("MainWnd").size());
  // Window names are matched case-sensitively.
  EXPECT_TRUE(mgr.GetCtrlFontsOf("mainwnd").empty());
  EXPECT_TRUE(mgr.GetCtrlFontsOf("ReportWnd").empty());
}

TEST_F(UtilResMgrTest, Thresholds) {
  // The level column is ignored. Rows one to three give the three thresholds in order, an empty
  // cell gives 0, and the fourth row is not used.
  WriteFile("config/sys/NetJudged.csv",
             "等级,网络延迟(ms),丢包率(%)\n良好,80,1\n一般,,5\n上限,600,40\n多余,9,9\n");
  CNetChk_UtilResMgr mgr;
  EXPECT_TRUE(mgr.LoadNetJudged());
  EXPECT_THAT(std::vector<int>(mgr.GetDelayThresholds(), mgr.GetDelayThresholds() + 3),
              ::testing::ElementsAre(80, 0, 600));
  EXPECT_THAT(std::vector<int>(mgr.GetLossThresholds(), mgr.GetLossThresholds() + 3),
              ::testing::ElementsAre(1, 5, 40));

  // A limit beyond the int range reads as the largest value, not as a
  // wrapped-around negative one that would grade every value poor.
  WriteFile("config/sys/NetJudged.csv",
             "网络延迟(ms),丢包率(%)\n3000000000,-3000000000\n");
  CNetChk_UtilResMgr huge;
  EXPECT_TRUE(huge.LoadNetJudged());
  EXPECT_EQ(INT_MAX, huge.GetDelayThresholds()[0]);
  EXPECT_EQ(INT_MIN, huge.GetLossThresholds()[0]);

  // With no loss column at all, every loss threshold stays 0, as does each delay threshold that
  // has no row.
  WriteFile("config/sys/NetJudged.csv", "网络延迟(ms)\n100\n");
  CNetChk_UtilResMgr partial;
  EXPECT_TRUE(partial.LoadNetJudged());
  EXPECT_EQ(100, partial.GetDelayThresholds()[0]);
  EXPECT_EQ(0, partial.GetDelayThresholds()[1]);
  EXPECT_EQ(0, partial.GetLossThresholds()[0]);
}

TEST_F(UtilResMgrTest, MissingTablesAreLoggedInLoadOrder) {
  CNetChk_UtilResMgr mgr;
  CaptureStderr();
  CaptureStdout();
  // Nothing was written, so all three tables are missing. Each failure is logged to stdout, and
  // the order checked below is fonts, then thresholds, then messages.
  mgr.Load();
  const std::string strLog = GetCapturedStdout();
  EXPECT_EQ("", GetCapturedStderr());
  const size_t uFonts =
      strLog.find(u8"[WL_ERROR] [M_Common]无法读取界面字体配置文件./config/gui/NTWndCtrlFont.csv！");
  const size_t uJudged =
      strLog.find(u8"[WL_ERROR] [M_Common]无法读取网络质量配置文件./config/sys/NetJudged.csv！");
  const size_t uMessages = strLog.find(
      u8"[WL_ERROR] [M_Common]无法读取字符串信息配置文件./config/sys/NetChk_string_def.csv！");
  ASSERT_NE(std::string::npos, uFonts);
  ASSERT_NE(std::string::npos, uJudged);
  ASSERT_NE(std::string::npos, uMessages);
  EXPECT_LT(uFonts, uJudged);
  EXPECT_LT(uJudged, uMessages);
  // A failed load leaves the defaults: zero thresholds and empty texts.
  EXPECT_EQ(0, mgr.GetDelayThresholds()[0]);
  EXPECT_EQ("", mgr.GetMessage("Ntc_Chk_Finish"));
}

TEST_F(UtilResMgrTest, MissingControlBoxText) {
  CaptureStderr();
  // The missing-control report goes to stderr as one message-box line naming the control.
  CNetChk_UtilResMgr::ShowMissingCtrlBox("OkBtn");
  EXPECT_EQ(u8"[KEKernal MessageBox] 初始化窗口控件字体 找不到此子窗口 OkBtn\n", GetCapturedStderr());
}

// The shipped sample tables: every key the program asks for has a text, and
// the texts used as formats carry exactly the placeholder their caller passes.
TEST_F(UtilResMgrTest, ShippedTables) {
  // The shipped tables must load without any error output.
  WriteFile("config/sys/NetChk_string_def.csv",
             ReadSource("assets/data/config/sys/NetChk_string_def.csv"));
  WriteFile("config/sys/NetJudged.csv", ReadSource("assets/data/config/sys/NetJudged.csv"));
  WriteFile("config/gui/NTWndCtrlFont.csv", ReadSource("assets/data/config/gui/NTWndCtrlFont.csv"));
  CNetChk_UtilResMgr mgr;
  CaptureStderr();
  mgr.Load();
  EXPECT_EQ("", GetCapturedStderr());

  EXPECT_THAT(std::vector<int>(mgr.GetDelayThresholds(), mgr.GetDelayThresholds() + 3),
              ::testing::ElementsAre(100, 200, 500));
  EXPECT_THAT(std::vector<int>(mgr.GetLossThresholds(), mgr.GetLossThresholds() + 3),
              ::testing::ElementsAre(0, 10, 50));

  const std::vector<std::string> vecKeys = {
      "Ntc_Chk_Ing0", "Ntc_Chk_Finish", "Ntc_Chk_Stop", "Ntc_Chk_Stop_PrgsInfo",
      "Ntc_Chk_Finish_PrgsInfo", "Ntc_Chk_CheckResult0", "Ntc_Chk_CheckResult1",
      "Ntc_Chk_CheckResult2", "Ntc_Chk_CheckResult3", "Ntc_Chk_RepairSuggest0",
      "Ntc_Chk_RepairSuggest1", "Ntc_Chk_RepairSuggest2", "Ntc_Chk_RepairSuggest3",
      "Ntc_Chk_Excption_OpenTargetFileFailed", "Ntc_Chk_Excption_SaveResultFailed",
      "Ntc_NQ_Checking", "Ntc_NQ_Good",
      "Ntc_NQ_Common", "Ntc_NQ_Bad", "Ntc_LagLoss_Good", "Ntc_LagLoss_Common",
      "Ntc_LagLoss_Bad", "Ntc_LagLoss_Overflow", "Ntc_Uploade_Uploading",
      "Ntc_Uploade_Success", "Ntc_Uploade_UnameWrong", "Ntc_Uploade_IN10MIN",
      "Ntc_Uploade_Failed"};
  // Format keys must hold exactly one '%', and it must belong to their placeholder, so the texts
  // are safe to pass to a formatter. Every other key must hold no '%' at all.
  for (const std::string& strKey : vecKeys) {
    const std::string& strText = mgr.GetMessage(strKey);
    EXPECT_FALSE(strText.empty()) << strKey;
    size_t uPercents = 0;
    for (char c : strText) uPercents += c == '%';
    std::string strPlaceholder;
    if (strKey == "Ntc_Uploade_Success" || strKey == "Ntc_Uploade_IN10MIN") strPlaceholder = "%d";
    if (strKey == "Ntc_Uploade_Failed") strPlaceholder = "%s";
    if (strPlaceholder.empty()) {
      EXPECT_EQ(0u, uPercents) << strKey;
    } else {
      EXPECT_EQ(1u, uPercents) << strKey;
      EXPECT_NE(std::string::npos, strText.find(strPlaceholder)) << strKey;
    }
  }
}

}  // namespace
