/*
 * Implements the check tool's main window as one instance, made on the first GetInstance and
 * forgotten in the destructor. The constructor builds it from its layout, applies fonts, finds its
 * children by name and class, and titles it with the group and server. ShowWnd resets m_nState to
 * running, and SetProgress changes it. OnUpdate rewrites the state line from m_nState on every
 * frame. The host feeds progress, checking text, result values and advice through the setters.
 * Button clicks go back to the host to stop, restart, show the report form or close.
 */
#include "netcheck/windows/CNetChkMainWnd.h"

#include <algorithm>

#include "KE_GUI/controls/COrbButton.h"
#include "KE_GUI/controls/COrbProgress.h"
#include "KE_GUI/richtext/COrbRichWnd.h"
#include "KE_Kernal/misc/KEKernal_Helper.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/windows/CNetChk_CtrlFontApplier.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/CNetChkStopLogText.h"

using OrbGui::COrbButton;
using OrbGui::COrbProgress;
using OrbGui::COrbRichWnd;
using OrbGui::COrbWnd;

namespace {

// Holds the one instance; the destructor clears it, so a later GetInstance builds a new window.
CNetChkMainWnd* g_pInstance = nullptr;

// A child found by name and taken as the class the window uses it as; null
// when the layout lacks it or gives it another class.
template <typename T>
T* ChildAs(COrbWnd& wnd, const char* szName) {
  COrbWnd* pChild = wnd.FindChild(szName);
  // The check by class name is what makes the static_cast below sound.
  return pChild && pChild->IsKindOf(T::s_ClassInfo.GetName()) ? static_cast<T*>(pChild) : nullptr;
}

void ShowIf(COrbWnd* pWnd, bool bShow) {
  // ShowWnd is called only when visibility actually changes.
  if (pWnd && pWnd->IsVisible() != bShow) pWnd->ShowWnd(bShow);
}

void SetTip(COrbWnd* pWnd, const std::string& strTip) {
  if (pWnd) pWnd->GetProperty().m_strTipText = strTip;
}

}  // namespace

CNetChkMainWnd& CNetChkMainWnd::GetInstance(INetChkToolHost& host, COrbWnd& parent) {
  // Once the instance exists, the host and parent passed in later calls are ignored.
  if (!g_pInstance) g_pInstance = new CNetChkMainWnd(host, parent);
  return *g_pInstance;
}

CNetChkMainWnd::CNetChkMainWnd(INetChkToolHost& host, COrbWnd& parent) : m_Host(host) {
  // When the layout cannot be created, all remaining setup is skipped.
  if (CreateFromLayout(kLayoutName, &parent) != 0) return;
  // The base ShowWnd is used so the override's run reset and clock read do not happen during
  // construction.
  COrbWnd::ShowWnd(false);
  CNetChk_CtrlFontApplier(host.GetResources()).InitCtrlFonts(*this, true);
  SetLayer(kLayer);
  // Setting the style bit builds the hit mask from the ground picture.
  SetStyle(GetStyle() | OrbGui::WS_ORB_HIT_MASK);
  FindChildren();
  // The title band names the server the check runs against.
  const CNetChk_Config& config = host.GetConfig();
  SetTextOf(FindChild("ServerInfoWnd"), config.m_strGroupName + " - " + config.m_strServerName);
}

// The GUI root deletes the window with the rest of its tree.
CNetChkMainWnd::~CNetChkMainWnd() {
  if (g_pInstance == this) g_pInstance = nullptr;
}

void CNetChkMainWnd::FindChildren() {
  m_pCheckingProgress = ChildAs<COrbProgress>(*this, "CheckingProgress");
  m_pPrgsInfoWnd = FindChild("PrgsInfoWnd");
  m_pStopchkBtn = ChildAs<COrbButton>(*this, "StopchkBtn");
  m_pRechkBtn = ChildAs<COrbButton>(*this, "RechkBtn");
  m_pUploadRptBtn = ChildAs<COrbButton>(*this, "UploadRptBtn");
  m_pResultContWnd = ChildAs<COrbRichWnd>(*this, "ResultContWnd");
  m_pLagContWnd = ChildAs<COrbRichWnd>(*this, "LagContWnd");
  m_pLossContWnd = ChildAs<COrbRichWnd>(*this, "LossContWnd");
  m_pChkingInfoWnd = FindChild("ChkingInfoWnd");
  m_pCheckResultWnd = FindChild("CheckResultWnd");
  m_pRepairSuggestWnd = ChildAs<COrbRichWnd>(*this, "RepairSuggestWnd");
  // The result values stand in the middle of their panes.
  for (COrbRichWnd* pValue : {m_pResultContWnd, m_pLagContWnd, m_pLossContWnd})
    if (pValue) pValue->SetCentred(true);
}

const std::string& CNetChkMainWnd::Text(const char* szKey) const {
  return m_Host.GetResources().GetMessage(szKey);
}

void CNetChkMainWnd::SetTextOf(COrbWnd* pWnd, const std::string& strText) {
  if (pWnd) pWnd->SetText(strText.c_str());
}

void CNetChkMainWnd::ClearAdvice() {
  SetTextOf(m_pCheckResultWnd, "");
  SetTextOf(m_pRepairSuggestWnd, "");
}

void CNetChkMainWnd::Resize(int nWidth, int nHeight) {
  if (IsCreated()) SetWndRect({0, 0, nWidth, nHeight}, true);
}

// Showing starts a new run's display: checking, dots from now, no verdict.
void CNetChkMainWnd::ShowWnd(bool bShow) {
  if (bShow) {
    m_nState = kProgressRunning;
    m_uLastDotMs = m_Host.GetFrameClockMs();
    ClearAdvice();
  }
  COrbWnd::ShowWnd(bShow);
}

bool CNetChkMainWnd::CanMove(const OrbGui::OrbPoint&) { return false; }

std::string CNetChkMainWnd::StateLineText() {
  switch (m_nState) {
    case kProgressRunning: {
      const uint32_t uNow = m_Host.GetFrameClockMs();
      // Same cycle as the report form's dots: 0, 1, 2, 3, 0, one step per kDotPeriodMs.
      if (uNow - m_uLastDotMs >= kDotPeriodMs) {
        m_nDotCount = m_nDotCount >= kMaxDots ? 0 : m_nDotCount + 1;
        m_uLastDotMs = uNow;
      }
      return Text("Ntc_Chk_Ing0") + std::string(static_cast<size_t>(m_nDotCount), '.');
    }
    case kProgressFinished:
      return Text("Ntc_Chk_Finish");
    case kProgressStopped:
      return Text("Ntc_Chk_Stop");
    default:
      return std::string();
  }
}

void CNetChkMainWnd::OnUpdate() {
  SetTextOf(m_pPrgsInfoWnd, StateLineText());
  COrbWnd::OnUpdate();
}

// The bar never shows a value above its maximum, whatever order the engine's
// figures come in.
void CNetChkMainWnd::SetProgress(int nCurrent, int nTotal, NetChkProgressState eState) {
  if (m_pCheckingProgress) {
    // A finished run, and a run with nothing to do (0 of 0), read as full:
    // the engine reports the end as the last step's number out of itself,
    // which is 0 of 0 for a one-command list.
    if (eState == kProgressFinished || nTotal <= 0) nCurrent = nTotal = std::max(nTotal, 1);
    m_pCheckingProgress->SetRange(static_cast<float>(nTotal));
    // The position is clamped to the range, so 7 of 5 shows as 5 of 5.
    m_pCheckingProgress->SetPos(static_cast<float>(std::min(nCurrent, nTotal)));
  }
  if (eState == kProgressRunning) {
    ShowIf(m_pStopchkBtn, true);
    ShowIf(m_pRechkBtn, false);
  } else if (eState == kProgressStopped || eState == kProgressFinished) {
    ShowIf(m_pStopchkBtn, false);
    // The restart button's ShowWnd is called even when it is already visible.
    if (m_pRechkBtn) m_pRechkBtn->ShowWnd(true);
  }
  // The stored state drives the state line on the next frame.
  m_nState = eState;
}

void CNetChkMainWnd::SetCheckingInfo(const std::string& strText) {
  SetTextOf(m_pChkingInfoWnd, strText);
}

void CNetChkMainWnd::EnableUpload(bool bEnable) {
  if (m_pUploadRptBtn) m_pUploadRptBtn->SetEnable(bEnable);
}

void CNetChkMainWnd::SetContents(const std::string& strResult, const std::string& strLag,
                                 const std::string& strLoss, const std::string& strResultTip,
                                 const std::string& strLagTip, const std::string& strLossTip) {
  SetTextOf(m_pResultContWnd, strResult);
  SetTextOf(m_pLagContWnd, strLag);
  SetTextOf(m_pLossContWnd, strLoss);
  SetTip(m_pResultContWnd, strResultTip);
  SetTip(m_pLagContWnd, strLagTip);
  SetTip(m_pLossContWnd, strLossTip);
}

void CNetChkMainWnd::ShowAdvice(NetChkResultCode eCode) {
  const int nLevel = static_cast<int>(eCode);
  // The result code's number picks the keys; code 2 reads Ntc_Chk_CheckResult2 and
  // Ntc_Chk_RepairSuggest2. A key without a message empties its pane.
  SetTextOf(m_pCheckResultWnd,
            Text(KEKernal_FormatText("Ntc_Chk_CheckResult%d", nLevel).c_str()));
  SetTextOf(m_pRepairSuggestWnd,
            Text(KEKernal_FormatText("Ntc_Chk_RepairSuggest%d", nLevel).c_str()));
}

void CNetChkMainWnd::Stop() {
  const NetChkRunPosition position = m_Host.GetRunPosition();
  Log(WL_WARNING, M_Logic, "%s", CNetChkStopLogText::Build(position).c_str());
  const std::string& strStopped = Text("Ntc_Chk_Stop_PrgsInfo");
  SetCheckingInfo(strStopped);
  // The total counts serial entries plus parallel groups. With 3 entries and 2 groups at step 4,
  // the bar shows 4 of 5 and the stopped state.
  SetProgress(position.m_nCurrentStep,
              static_cast<int>(position.m_vecSerialContents.size()) +
                  position.m_nParallelGroupCount,
              kProgressStopped);
  SetContents(strStopped, strStopped, strStopped, "", "", "");
  // The display already reads as stopped before the host is told to stop.
  m_Host.StopCheck();
}

intptr_t CNetChkMainWnd::OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t, intptr_t) {
  if (uEvent != OrbGui::EV_CLICK || !pSender) return 0;
  const std::string& strName = pSender->GetName();
  // Buttons are told apart by their layout names, so no stored pointers are needed here.
  if (strName == "CloseBtn") {
    Log(WL_WARNING, M_Logic, "玩家点关闭按钮退出工具！");
    m_Host.StopCheck();
    // The check is stopped before the program window is destroyed.
    m_Host.DestroyProgramWindow();
  } else if (strName == "StopchkBtn") {
    Stop();
  } else if (strName == "RechkBtn") {
    Log(WL_WARNING, M_Logic, "玩家重新检测了！！");
    ClearAdvice();
    // Old advice is cleared before the host starts the check again.
    m_Host.Start(0);
  } else if (strName == "UploadRptBtn") {
    m_Host.ShowReportWindow();
  }
  return 0;
}
