/*
 * Reads the tool's three comma-separated tables into the manager's fields: control-font records in
 * file order, three delay and three loss thresholds, and message texts by name. Each table is
 * opened through LoadTable, which logs its own failure line. Load calls the three loaders in a
 * fixed order and ignores their results, so a table that fails leaves its fields at their
 * defaults. The getters only read what loading stored. The pointers GetCtrlFontsOf returns point
 * into the record vector.
 */
#include "netcheck/resources/CNetChk_UtilResMgr.h"

#include <cstdio>
#include <cstring>

#include "KE_Kernal/fileandpath/CTabFile.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Kernal/misc/KEKernal_MessageBox.h"

namespace {

// Decimal cells go through the table conversion and keep the low 8 bits, so
// 300 is stored as 44.
uint8_t ToByte(const char* szCell) { return static_cast<uint8_t>(KEKernal_AtoI(szCell)); }

// Hexadecimal colour cells; an empty or non-hexadecimal cell leaves 0, which
// means "keep the control's own colour".
uint32_t ToColor(const char* szCell) {
  unsigned uColor = 0;
  // "%x" also takes an optional "0x" prefix, so "0xFF8000" and "FF8000" both give 0xFF8000.
  if (std::sscanf(szCell, "%x", &uColor) != 1) return 0;
  return uColor;
}

// Loads one of the tool's tables (comma, packs allowed); a table that cannot
// be opened leaves its own error line with the path.
bool LoadTable(CTabFile& table, const char* szPath, const char* szFailureFormat) {
  if (table.Load(szPath, ',', true)) return true;
  Log(WL_ERROR, M_Common, szFailureFormat, szPath);
  return false;
}

}  // namespace

void CNetChk_UtilResMgr::Load() {
  LoadCtrlFonts();
  LoadNetJudged();
  LoadMessages();
}

bool CNetChk_UtilResMgr::LoadCtrlFonts() {
  CTabFile table;
  if (!LoadTable(table, kCtrlFontTable, "无法读取界面字体配置文件%s！\n")) return false;
  // Rows are read from index 1, as in the message table.
  for (unsigned uRow = 1; uRow < table.GetRowCount(); ++uRow) {
    CNetChk_CtrlFontRecord record;
    record.m_strWndName = table.GetString(uRow, "WndName");
    record.m_strCtrlName = table.GetString(uRow, "CtrlName");
    // The first row without a window or control name ends the table.
    if (record.m_strWndName.empty() || record.m_strCtrlName.empty()) break;
    record.m_strFontName = table.GetString(uRow, "FontName");
    record.m_byFontSize = ToByte(table.GetString(uRow, "FontSize"));
    record.m_byEdgeMode = ToByte(table.GetString(uRow, "EdgeMode"));
    // Only a cell that reads as exactly 1 forces the text to show; 2 or any other value leaves the
    // flag off.
    record.m_bForceShowText = KEKernal_AtoI(table.GetString(uRow, "ForceShowText")) == 1;
    record.m_uEnableColor = ToColor(table.GetString(uRow, "EnableColor"));
    record.m_uMouseOverColor = ToColor(table.GetString(uRow, "MouseOverColor"));
    record.m_uMouseDownColor = ToColor(table.GetString(uRow, "MouseDownColor"));
    record.m_uEdgeColor = ToColor(table.GetString(uRow, "EdgeColor"));
    m_vecCtrlFonts.push_back(std::move(record));
  }
  return true;
}

bool CNetChk_UtilResMgr::LoadNetJudged() {
  CTabFile table;
  if (!LoadTable(table, kNetJudgedTable, "无法读取网络质量配置文件%s！\n")) return false;
  // Exactly rows 1 to 3 fill indexes 0 to 2; any further rows are ignored.
  for (unsigned i = 0; i < 3; ++i) {
    m_nDelay[i] = KEKernal_AtoI(table.GetString(i + 1, "网络延迟(ms)"));
    m_nLoss[i] = KEKernal_AtoI(table.GetString(i + 1, "丢包率(%)"));
  }
  return true;
}

bool CNetChk_UtilResMgr::LoadMessages() {
  CTabFile table;
  if (!LoadTable(table, kMessageTable, "无法读取字符串信息配置文件%s！\n")) return false;
  for (unsigned uRow = 1; uRow < table.GetRowCount(); ++uRow) {
    const char* szName = table.GetString(uRow, "name");
    // Rows with an empty name are skipped. A name given twice keeps the later row's text, because
    // the map entry is overwritten.
    if (szName[0] == 0) continue;
    m_mapMessages[szName] = table.GetString(uRow, "msg");
  }
  return true;
}

const std::string& CNetChk_UtilResMgr::GetMessage(const std::string& strKey) const {
  // The function-local static outlives every call, so the reference returned for an unknown key
  // stays valid.
  static const std::string kEmpty;
  auto it = m_mapMessages.find(strKey);
  return it == m_mapMessages.end() ? kEmpty : it->second;
}

std::vector<const CNetChk_CtrlFontRecord*> CNetChk_UtilResMgr::GetCtrlFontsOf(
    const char* szWndName) const {
  std::vector<const CNetChk_CtrlFontRecord*> vecRecords;
  // A null window name yields an empty list instead of a comparison against null.
  if (!szWndName) return vecRecords;
  for (const CNetChk_CtrlFontRecord& record : m_vecCtrlFonts)
    if (record.m_strWndName == szWndName) vecRecords.push_back(&record);
  return vecRecords;
}

void CNetChk_UtilResMgr::ShowMissingCtrlBox(const char* szCtrlName) {
  // snprintf cuts the text to fit the 1024-byte buffer. A null control name prints as an empty
  // name.
  char szText[1024];
  std::snprintf(szText, sizeof szText, "初始化窗口控件字体 找不到此子窗口 %s",
                szCtrlName ? szCtrlName : "");
  KEKernal_ShowKernelBox(szText);
}
