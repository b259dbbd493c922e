/*
 * Implements the report form. The constructor builds it from its layout, finds its children by
 * name and sets the edit limits. ShowWnd centres the form in its parent, refills the fields from
 * the host's configuration and raises the shield. Each frame, OnUpdate does four things: enables
 * commit only when both fields hold text, draws the shield picture, advances the uploading dots,
 * and clears the account prompt once that field has focus. A commit locks the edits and swaps the
 * buttons for the uploading line. It then stores the account and description in the configuration
 * and asks the host to upload. SetFormState restores the form for the result display.
 */
#include "netcheck/windows/CNetChkCommitWnd.h"

#include <cstring>

#include "KE_GUI/edit/COrbEdit.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/common/CNetChk_Config.h"
#include "netcheck/windows/CNetChk_CtrlFontApplier.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/CNetChkShield.h"
#include "netcheck/windows/INetChkToolHost.h"

using OrbGui::COrbEdit;
using OrbGui::COrbWnd;
using OrbGui::OrbRect;

namespace {
// Edit style bits added to the fields (Ctrl+C/V/X; the description takes
// line breaks too).
constexpr uint32_t kNameStyleAddition = OrbGui::ES_ORB_CLIPBOARD;
constexpr uint32_t kDescripStyleAddition = OrbGui::ES_ORB_MULTILINE | OrbGui::ES_ORB_CLIPBOARD;
// GetTrimmedName cuts the account text to this many bytes before trimming it.
constexpr size_t kNameBufferBytes = 256;
constexpr const char* kBlanks = " \n\r\t";
}  // namespace

CNetChkCommitWnd::CNetChkCommitWnd(INetChkToolHost& host, COrbWnd& root, const COrbWnd* pMainWnd)
    : m_Host(host), m_pMainWnd(pMainWnd) {
  // Fonts are applied only when CreateFromLayout returns 0. The lookups below run either way, and
  // every later use checks its pointer for null.
  if (CreateFromLayout(kLayout, &root) == 0)
    CNetChk_CtrlFontApplier(host.GetResources()).InitCtrlFonts(*this, true);
  // The form starts hidden; ShowWnd(true) later centres and fills it.
  HideSilently();
  SetLayer(kLayer);
  m_pGroupServerWnd = FindChild("GroupServerWnd");
  // dynamic_cast yields null for a child that is not an edit, which then counts as absent.
  m_pNameEdit = dynamic_cast<COrbEdit*>(FindChild("NameEditWnd"));
  m_pDescripEdit = dynamic_cast<COrbEdit*>(FindChild("DescripEditWnd"));
  m_pCommitBtn = FindChild("CommitdBtn");
  m_pCommittingWnd = FindChild("CommittingWnd");
  m_pShield = FindChild("SheildWnd");
  m_pCloseBtn = FindChild("CloseBtn");
  if (m_pNameEdit) {
    m_pNameEdit->SetMaxLength(kNameMaxLength);
    m_pNameEdit->SetStyle(GetStyle() + kNameStyleAddition);
  }
  if (m_pDescripEdit) {
    m_pDescripEdit->SetStyle(m_pDescripEdit->GetStyle() + kDescripStyleAddition);
    m_pDescripEdit->SetMaxLength(kDescriptionMaxLength);
  }
  // Commit starts disabled; UpdateCommitEnabled turns it on once both fields hold text.
  if (m_pCommitBtn) m_pCommitBtn->SetEnable(false);
}

CNetChkCommitWnd::~CNetChkCommitWnd() = default;

// ---- showing ------------------------------------------------------------------

void CNetChkCommitWnd::ShowWnd(bool bShow) {
  if (bShow) {
    if (const COrbWnd* pRoot = GetParent()) {
      const OrbRect rcRoot = pRoot->GetRect();
      // Example: a 400-wide form in an 800-wide root gets left 200. A form wider than its root
      // gets a negative offset.
      const int nLeft = (rcRoot.Width() - GetWidth()) / 2;
      const int nTop = (rcRoot.Height() - GetHeight()) / 2;
      SetWndRect({nLeft, nTop, nLeft + GetWidth(), nTop + GetHeight()}, false);
    }
    // The fields are filled before the base ShowWnd, so the form appears already filled.
    FillFields();
    if (m_pCommitBtn) m_pCommitBtn->ShowWnd(true);
    if (m_pCommittingWnd) m_pCommittingWnd->ShowWnd(false);
    if (m_pCloseBtn) m_pCloseBtn->ShowWnd(true);
    ShowShield(true);
  }
  COrbWnd::ShowWnd(bShow);
}

void CNetChkCommitWnd::FillFields() {
  const CNetChk_Config& config = m_Host.GetConfig();
  if (m_pGroupServerWnd)
    m_pGroupServerWnd->SetText((config.m_strGroupName + "-" + config.m_strServerName).c_str());
  if (m_pNameEdit) {
    // An empty stored account shows the prompt text. DropPromptOnFocus removes that text once the
    // field has focus.
    m_pNameEdit->SetText(config.m_strUserName.empty() ? kNetChkAccountPrompt
                                                      : config.m_strUserName.c_str());
    UnlockEdit(m_pNameEdit);
    CaretToEnd(m_pNameEdit);
  }
  if (m_pDescripEdit) {
    m_pDescripEdit->SetText(config.m_strDescription.c_str());
    UnlockEdit(m_pDescripEdit);
  }
}

void CNetChkCommitWnd::UnlockEdit(COrbEdit* pEdit) {
  pEdit->SetEnable(true);
  pEdit->SetAcceptInput(true);
}

void CNetChkCommitWnd::ShowShield(bool bShow) {
  if (bShow)
    CNetChkShield::Cover(m_pShield, m_pMainWnd);
  else if (m_pShield)
    m_pShield->ShowWnd(false);
}

// ---- every frame ----------------------------------------------------------------

void CNetChkCommitWnd::OnUpdate() {
  UpdateCommitEnabled();
  // The shield picture is drawn only while the shield is shown.
  if (m_pShield && m_pShield->IsVisible()) m_ShieldPicture.DrawNow(*m_pShield, m_Host);
  AdvanceDots();
  DropPromptOnFocus();
  COrbWnd::OnUpdate();
}

// The prompt counts as text: only an empty field keeps the button disabled.
void CNetChkCommitWnd::UpdateCommitEnabled() {
  if (!m_pCommitBtn || !m_pCommitBtn->IsVisible()) return;
  m_pCommitBtn->SetEnable(HasText(m_pNameEdit) && HasText(m_pDescripEdit));
}

void CNetChkCommitWnd::AdvanceDots() {
  if (!m_pCommittingWnd || !m_pCommittingWnd->IsVisible()) return;
  const uint32_t uNow = m_Host.GetFrameClockMs();
  // Unsigned subtraction keeps the interval right even when the millisecond clock wraps.
  if (uNow - m_uLastDotTime >= kDotIntervalMs) {
    // With kMaxDots 3, the count cycles 0, 1, 2, 3, 0, advancing one step per 500 ms.
    m_nDotCount = m_nDotCount >= kMaxDots ? 0 : m_nDotCount + 1;
    m_uLastDotTime = uNow;
  }
  const std::string strText = m_Host.GetResources().GetMessage("Ntc_Uploade_Uploading") +
                              std::string(static_cast<size_t>(m_nDotCount), '.');
  m_pCommittingWnd->SetText(strText.c_str());
}

void CNetChkCommitWnd::DropPromptOnFocus() {
  // Only the exact prompt text is cleared, so an account the user typed survives later focus.
  if (!HasFocus(m_pNameEdit) || std::strcmp(m_pNameEdit->GetText(), kNetChkAccountPrompt) != 0) return;
  m_pNameEdit->SetText("");
  m_pNameEdit->SetSel(0, 0);
}

// ---- events -----------------------------------------------------------------------

intptr_t CNetChkCommitWnd::OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t, intptr_t) {
  if (uEvent == OrbGui::EV_EDIT_TAB) {
    OnTab();
  } else if (uEvent == OrbGui::EV_CLICK && pSender) {
    // One upload per showing: a click queued behind the first commit finds
    // the button already hidden.
    if (pSender == m_pCommitBtn && m_pCommitBtn->IsVisible() && m_pCommitBtn->IsEnabled())
      DoCommit();
    else if (pSender == m_pCloseBtn)
      ShowWnd(false);
  }
  return 0;
}

void CNetChkCommitWnd::OnTab() {
  // Tab from the account field goes to the description; from anywhere else it goes to the account
  // field.
  COrbEdit* pNext = HasFocus(m_pNameEdit) ? m_pDescripEdit : m_pNameEdit;
  if (!pNext) return;
  pNext->SetFocus();
  CaretToEnd(pNext);
}

void CNetChkCommitWnd::DoCommit() {
  // Both edits are locked first, so nothing more can be typed during the upload.
  for (COrbEdit* pEdit : {m_pNameEdit, m_pDescripEdit}) {
    if (!pEdit) continue;
    pEdit->SetEnable(false);
    pEdit->SetAcceptInput(false);
  }
  // Focus leaves a locked edit for the commit button while that button is still shown.
  if ((HasFocus(m_pNameEdit) || HasFocus(m_pDescripEdit)) && m_pCommitBtn) m_pCommitBtn->SetFocus();
  if (m_pCommitBtn) m_pCommitBtn->ShowWnd(false);
  if (m_pCommittingWnd) m_pCommittingWnd->ShowWnd(true);
  if (m_pCloseBtn) m_pCloseBtn->ShowWnd(false);

  CNetChk_Config& config = m_Host.GetConfig();
  // The account is stored trimmed, and the description as typed, before the host is asked to start
  // the upload.
  config.m_strUserName = GetTrimmedName();
  config.m_strDescription = m_pDescripEdit ? m_pDescripEdit->GetText() : "";
  // The dots count from the moment of the commit.
  m_uLastDotTime = m_Host.GetFrameClockMs();
  Log(WL_WARNING, M_Logic, "玩家确定开始上传报告！");
  m_Host.StartUpload();
}

std::string CNetChkCommitWnd::GetTrimmedName() {
  if (!m_pNameEdit) return std::string();
  std::string strName(m_pNameEdit->GetText());
  // Byte truncation comes first, so blanks beyond byte 256 never count.
  if (strName.size() > kNameBufferBytes) strName.resize(kNameBufferBytes);
  const size_t uFirst = strName.find_first_not_of(kBlanks);
  if (uFirst == std::string::npos) return std::string();
  const size_t uLast = strName.find_last_not_of(kBlanks);
  // Example: "  abc \n" has its first non-blank at 2 and its last at 4, giving "abc".
  return strName.substr(uFirst, uLast - uFirst + 1);
}

// On the unlocked branch the commit button is enabled directly. While it stays visible, the next
// OnUpdate recomputes that from the fields.
void CNetChkCommitWnd::SetFormState(bool bUnlocked) {
  if (bUnlocked) {
    if (m_pCommittingWnd) m_pCommittingWnd->ShowWnd(false);
    if (m_pCommitBtn) {
      m_pCommitBtn->ShowWnd(true);
      m_pCommitBtn->SetEnable(true);
    }
    if (m_pCloseBtn) m_pCloseBtn->ShowWnd(true);
    ShowShield(false);
    return;
  }
  ShowShield(true);
  for (COrbEdit* pEdit : {m_pNameEdit, m_pDescripEdit})
    if (pEdit) UnlockEdit(pEdit);
  if (m_pNameEdit) m_pNameEdit->SetFocus();
}

// ---- helpers ------------------------------------------------------------------------

void CNetChkCommitWnd::CaretToEnd(COrbEdit* pEdit) {
  // An empty selection at the text's end puts the caret after the last character.
  const int nEnd = static_cast<int>(pEdit->GetRealText().size());
  pEdit->SetSel(nEnd, nEnd);
}

// A missing window counts as empty, which keeps commit disabled.
bool CNetChkCommitWnd::HasText(COrbWnd* pWnd) { return pWnd && pWnd->GetText()[0] != '\0'; }

bool CNetChkCommitWnd::HasFocus(COrbEdit* pEdit) { return pEdit && pEdit->HasFocus(); }
