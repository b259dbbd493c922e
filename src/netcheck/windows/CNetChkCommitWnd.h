// The report form: shows the server group and server, asks for the game
// account and a description, and sends the report when the commit button is
// pressed. While it is open a shield covers the main window; during the
// upload the form is locked and shows the uploading line with moving dots.
// The upload's result display hides it or hands it back for another try.
#pragma once

#include <cstdint>
#include <string>

#include "KE_GUI/core/COrbWnd.h"
#include "netcheck/windows/CNetChkShield.h"
#include "netcheck/platform_client/INetChk_CommitFormView.h"

namespace OrbGui {
class COrbEdit;
}
class INetChkToolHost;

class CNetChkCommitWnd : public OrbGui::COrbWnd, public INetChk_CommitFormView {
 public:
  static constexpr const char* kLayout = "UploadReportWnd";
  static constexpr uint32_t kLayer = 200;
  static constexpr int kNameMaxLength = 16;
  static constexpr int kDescriptionMaxLength = 200;
  static constexpr uint32_t kDotIntervalMs = 500;
  static constexpr int kMaxDots = 3;

  // pMainWnd: the window the shield covers (null: the whole root).
  CNetChkCommitWnd(INetChkToolHost& host, OrbGui::COrbWnd& root, const OrbGui::COrbWnd* pMainWnd);
  ~CNetChkCommitWnd() override;

  void ShowWnd(bool bShow) override;
  void OnUpdate() override;
  intptr_t OnNotify(OrbGui::COrbWnd* pSender, uint32_t uEvent, uintptr_t wParam,
                    intptr_t lParam) override;
  bool CanMove(const OrbGui::OrbPoint& ptDelta) override { return false; }

  // true: buttons back after an unknown account (edits stay locked);
  // false: editable again, focus in the account field, shield up.
  void SetFormState(bool bUnlocked) override;
  void ShowShield(bool bShow);
  void DoCommit();
  // The account field's text without leading and trailing blanks.
  std::string GetTrimmedName();

  // The upload's result display.
  bool IsFormVisible() const override { return IsVisible(); }
  void HideForm() override { ShowWnd(false); }

  int GetDotCount() const { return m_nDotCount; }

 private:
  void FillFields();
  void UnlockEdit(OrbGui::COrbEdit* pEdit);
  void UpdateCommitEnabled();
  void AdvanceDots();
  void DropPromptOnFocus();
  void OnTab();
  static void CaretToEnd(OrbGui::COrbEdit* pEdit);
  static bool HasText(OrbGui::COrbWnd* pWnd);
  static bool HasFocus(OrbGui::COrbEdit* pEdit);

  INetChkToolHost& m_Host;
  const OrbGui::COrbWnd* m_pMainWnd;
  OrbGui::COrbWnd* m_pGroupServerWnd = nullptr;
  OrbGui::COrbEdit* m_pNameEdit = nullptr;
  OrbGui::COrbEdit* m_pDescripEdit = nullptr;
  OrbGui::COrbWnd* m_pCommitBtn = nullptr;
  OrbGui::COrbWnd* m_pCommittingWnd = nullptr;
  OrbGui::COrbWnd* m_pShield = nullptr;
  CNetChkShield m_ShieldPicture;
  OrbGui::COrbWnd* m_pCloseBtn = nullptr;
  uint32_t m_uLastDotTime = 0;
  int m_nDotCount = 0;
};
