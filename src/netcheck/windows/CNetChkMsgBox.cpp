/*
 * Shows a message in a framed box over a shield. The constructor builds the box from its layout,
 * finds the text window, the shield and three buttons, and fills the frame with the information
 * pictures. ShowMsg swaps the frame pictures only when the look changes, then sets the text,
 * centres the box in its parent and shows the quit and OK buttons. It then shows the box, and
 * ShowWnd lays the shield over the main window first. Each frame update draws the shield; a button
 * click ends the program or closes the box, and a click on a link opens its address.
 */
#include "netcheck/windows/CNetChkMsgBox.h"

#include "KE_GUI/richtext/COrbRichWnd.h"
#include "KE_GUI/richtext/RichTextTypes.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "netcheck/platform_client/INetChk_CommitFormView.h"
#include "netcheck/windows/CNetChk_CtrlFontApplier.h"
#include "netcheck/windows/CNetChkShield.h"
#include "netcheck/windows/INetChkToolHost.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"

using OrbGui::COrbRichWnd;
using OrbGui::COrbWnd;
using OrbGui::OrbRect;

namespace {
// Text margins (style bits 4..11) and the alpha-mask hit test, added to the
// text window's style as a number.
constexpr uint32_t kTextStyleAddition = 0x20000FF0u;

using FrameKeys = std::array<const char*, CNetChkNineGrid::kPieceCount>;

// The order follows CNetChkNineGrid::Piece; each string is a message key whose text is the picture
// file.
constexpr FrameKeys kFrameKeys = {
    "PIC_STR_MsgBox_LT", "PIC_STR_MsgBox_T",  "PIC_STR_MsgBox_RT",
    "PIC_STR_MsgBox_L",  "PIC_STR_MsgBox_M",  "PIC_STR_MsgBox_R",
    "PIC_STR_MsgBox_LB", "PIC_STR_MsgBox_B",  "PIC_STR_MsgBox_RB"};

// The frame of a failure: the same shape with a warning mark and strip.
constexpr FrameKeys kWarningFrameKeys = {
    "PIC_STR_MsgBoxWarn_LT", "PIC_STR_MsgBoxWarn_T",  "PIC_STR_MsgBoxWarn_RT",
    "PIC_STR_MsgBoxWarn_L",  "PIC_STR_MsgBoxWarn_M",  "PIC_STR_MsgBoxWarn_R",
    "PIC_STR_MsgBoxWarn_LB", "PIC_STR_MsgBoxWarn_B",  "PIC_STR_MsgBoxWarn_RB"};

// Corners 56 x 56, edges 4 pixels, the bottom row 26 pixels high.
const CNetChkNineGrid::SourceRects kFrameSources = {{{0, 0, 56, 56},
                                                     {0, 0, 4, 56},
                                                     {0, 0, 56, 56},
                                                     {0, 0, 56, 4},
                                                     {0, 0, 4, 4},
                                                     {0, 0, 56, 4},
                                                     {0, 0, 56, 26},
                                                     {0, 0, 4, 26},
                                                     {0, 0, 56, 26}}};
}  // namespace

CNetChkMsgBox::CNetChkMsgBox(INetChkToolHost& host, COrbWnd& root, const COrbWnd* pMainWnd,
                             INetChk_CommitFormView* pForm)
    : m_Host(host), m_pMainWnd(pMainWnd), m_pForm(pForm) {
  // Only when CreateFromLayout returns 0 is the box hidden without notice and given its layout's
  // control fonts, with the texts set again so they take the new fonts.
  if (CreateFromLayout(kLayout, &root) == 0) {
    HideSilently();
    CNetChk_CtrlFontApplier(host.GetResources()).InitCtrlFonts(*this, true);
  }
  SetLayer(kLayer);
  // The frame starts in the information look, so the first ShowMsg rebuilds it only for a warning.
  BuildFrame(Look::kInformation);
  m_pTextWnd = dynamic_cast<COrbRichWnd*>(FindChild("test_rh2"));
  if (m_pTextWnd) {
    m_pTextWnd->SetStyle(m_pTextWnd->GetStyle() + kTextStyleAddition);
    // A short message that wraps would otherwise leave a character or two
    // alone on its last line.
    m_pTextWnd->SetBalancedLines(true);
  }
  m_pShield = FindChild("SheildWnd");
  m_pQuitBtn = FindChild("testbt");
  m_pOkBtn = FindChild("testbt2");
  m_pSpareOkBtn = FindChild("testbt3");
}

CNetChkMsgBox::~CNetChkMsgBox() = default;

void CNetChkMsgBox::BuildFrame(Look eLook) {
  m_eLook = eLook;
  m_rcFrame = kFrameSources;
  const CNetChk_UtilResMgr& resources = m_Host.GetResources();
  FrameKeys keys = kFrameKeys;
  if (eLook == Look::kWarning) {
    // A warning piece whose key has no text keeps the information key, so a partly missing warning
    // set still gives a whole frame.
    for (size_t i = 0; i < keys.size(); ++i)
      if (!resources.GetMessage(kWarningFrameKeys[i]).empty()) keys[i] = kWarningFrameKeys[i];
  }
  if (OrbGui::CImageSet* pSet = GetImageSet({1, OrbGui::IMG_NORMAL}))
    CNetChkNineGrid::Fill(*pSet, m_Host, keys, m_rcFrame);
}

// The offsets come from the parent's size alone, so the rectangle is relative to the parent: a 400
// x 300 parent and a 200 x 100 box give left 100 and top 100.
void CNetChkMsgBox::CentreOnRoot() {
  const COrbWnd* pRoot = GetParent();
  if (!pRoot) return;
  const OrbRect rcRoot = pRoot->GetRect();
  const int nWidth = GetWidth();
  const int nHeight = GetHeight();
  const int nLeft = (rcRoot.Width() - nWidth) / 2;
  const int nTop = (rcRoot.Height() - nHeight) / 2;
  SetWndRect({nLeft, nTop, nLeft + nWidth, nTop + nHeight}, false);
}

void CNetChkMsgBox::ShowMsg(const std::string& strText, Look eLook) {
  if (eLook != m_eLook) BuildFrame(eLook);
  if (m_pTextWnd) m_pTextWnd->SetText(strText.c_str());
  CentreOnRoot();
  if (m_pTextWnd) m_pTextWnd->Relayout();
  if (m_pQuitBtn) m_pQuitBtn->ShowWnd(true);
  if (m_pOkBtn) m_pOkBtn->ShowWnd(true);
  // The spare OK button is hidden on every show, so only the quit and OK buttons are offered.
  if (m_pSpareOkBtn) m_pSpareOkBtn->ShowWnd(false);
  ShowWnd(true);
}

void CNetChkMsgBox::ShowWnd(bool bShow) {
  // The shield is placed before the box shows, so it is already over the main window when the box
  // appears.
  if (bShow) CNetChkShield::Cover(m_pShield, m_pMainWnd);
  COrbWnd::ShowWnd(bShow);
}

void CNetChkMsgBox::OnUpdate() {
  // The shield is drawn here, from the box's own update and before the base update.
  if (m_pShield && m_pShield->IsVisible()) m_ShieldPicture.DrawNow(*m_pShield, m_Host);
  COrbWnd::OnUpdate();
}

void CNetChkMsgBox::DrawImageSet(OrbGui::CImageSet& set, const OrbRect*) {
  // The frame goes only around a text.
  if (!m_pTextWnd || m_pTextWnd->GetText()[0] == '\0') return;
  CNetChkNineGrid::Draw(*this, set);
}

intptr_t CNetChkMsgBox::OnNotify(COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam, intptr_t) {
  if (uEvent == OrbGui::EV_CLICK && pSender) {
    if (pSender == m_pQuitBtn) {
      m_Host.DestroyProgramWindow();
    } else if (pSender == m_pOkBtn || pSender == m_pSpareOkBtn) {
      // Dismissing the box makes the report form editable again if it is open.
      if (m_pForm && m_pForm->IsFormVisible()) m_pForm->SetFormState(false);
      ShowWnd(false);
    }
  } else if (uEvent == OrbGui::EV_RICH_LCLICK) {
    OpenLink(wParam);
  }
  return 0;
}

// The atom's id names a message whose text is the web address.
void CNetChkMsgBox::OpenLink(uintptr_t wParam) {
  // wParam carries a pointer to the rich text's hit record; an atom id of 57 gives the message key
  // "57", and the host opens that message's text as the address.
  const auto* pHit = reinterpret_cast<const OrbGui::SRichHitRecord*>(wParam);
  if (!pHit) return;
  const std::string strKey = std::to_string(static_cast<int>(pHit->uId));
  m_Host.OpenWebAddress(m_Host.GetResources().GetMessage(strKey));
}
