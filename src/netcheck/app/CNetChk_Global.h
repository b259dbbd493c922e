// The process-wide state of the tool: main window, frame limiter, resource
// tables, check engine, uploader and the activity state. The engine and the
// uploader get the configuration record, the report, the texts and this
// activity state handed down at construction.
#pragma once

#include <cstdint>
#include <memory>

#include "KE_Kernal/misc/CKEKernal_FPS.h"
#include "netcheck/app/CNetChk_MainWindowAlerts.h"
#include "netcheck/check/CNetChk_CommandMgr.h"
#include "netcheck/common/CNetChk_ConfigReport.h"
#include "netcheck/common/INetChkActivity.h"
#include "netcheck/platform_client/CNetChk_UploadMgr.h"
#include "netcheck/resources/CNetChk_UtilResMgr.h"
#include "netcheck/windows/INetChkToolHost.h"
#include "platform/window_handle.h"

class CImehandler;
class CKERenderer_RenderSystem;
class CNetChkCommitWnd;
class CNetChkGuiBindWnd;
class CNetChkGuiTipWnd;
class CNetChkMainWnd;
class CNetChkMsgBox;
namespace OrbGui {
class COrbRootWnd;
class COrbWnd;
}

class CNetChk_Global : public INetChkActivity, public INetChkToolHost {
 public:
  // config: the configuration record the engine and the uploader work on.
  explicit CNetChk_Global(CNetChk_Config& config);
  virtual ~CNetChk_Global();

  // Why Init failed.
  enum class InitFailure { kNone, kCheckEngine, kRenderer, kDamagedGuiFiles };

  // Builds everything inside the window: frame rate, resource tables, the
  // check engine's command list, the drawing device and the GUI root; sets
  // the activity state to checking. Fails with kDamagedGuiFiles when the
  // layout index, a layout or a font file is there but cannot be used: the
  // windows would stay blank while the check ran unseen.
  bool Init(platform::WindowHandle hWnd, int nWidth, int nHeight);
  InitFailure GetInitFailure() const { return m_eInitFailure; }
  // Starts a check run at the given command.
  void Start(int nStep) override;
  // One frame: ticks the check engine or the uploader by the activity state,
  // draws the frame and holds the frame rate.
  void Tick();
  // Releases in order: the GUI root, the IME handler, the renderer's
  // resources, the batch files, the check engine, the uploader.
  void Shutdown();
  void StartUpload() override;
  void StopCheck() override;
  void DestroyProgramWindow() override;
  void ShowReportWindow() override;
  NetChkRunPosition GetRunPosition() const override;
  CNetChk_Config& GetConfig() override { return m_Config; }
  const CNetChk_UtilResMgr& GetResources() const override { return m_UtilResMgr; }
  uint32_t GetFrameClockMs() const override;

  // The GUI root's message entry: false while there is no GUI root or when it
  // left the message alone.
  bool HasGuiRoot() const;
  bool OfferToGuiRoot(unsigned uMsg, uintptr_t wParam, intptr_t lParam);

  int GetActivityState() const { return m_nActivityState; }
  void SetActivityState(ActivityState eState) override { m_nActivityState = eState; }
  platform::WindowHandle GetMainWindow() const { return m_hWnd; }

  CKEKernal_FPS& GetFPS() { return m_FPS; }
  CNetChk_UtilResMgr& GetResMgr() { return m_UtilResMgr; }
  CNetChk_CommandMgr& GetCommandMgr() { return m_CommandMgr; }
  CNetChk_UploadMgr& GetUploadMgr() { return m_UploadMgr; }

 private:
  bool CreateRenderer(platform::WindowHandle hWnd, int nWidth, int nHeight);
  void DrawFrame();
  // The GUI's tip and bind windows, handed to the root.
  void CreateTipWindows();
  // The report window and the message box over the main check window; the
  // uploader shows its outcome in them.
  void CreateToolForms(const OrbGui::COrbWnd* pMainWnd);
  void ReleaseToolWindows();
  // The main check window, sized and shown, as the check engine's view.
  CNetChkMainWnd& CreateMainCheckWindow(int nWidth, int nHeight);
  // Whether the windows could be built from their layouts and fonts.
  bool GuiFilesUsable(const OrbGui::COrbWnd& mainWnd) const;

  CNetChk_Config& m_Config;
  platform::WindowHandle m_hWnd = nullptr;
  CNetChk_MainWindowAlerts m_MainWindowAlerts;  // m_hWnd as the check engine sees it
  CKEKernal_FPS m_FPS;
  CNetChk_UtilResMgr m_UtilResMgr;
  CNetChk_ConfigReport m_Report;
  CNetChk_CommandMgr m_CommandMgr;
  CNetChk_UploadMgr m_UploadMgr;
  CImehandler* m_pImeHandler = nullptr;     // owned; created by Init
  OrbGui::COrbRootWnd* m_pGuiRoot = nullptr;  // owned; created by Init
  // The tool's single tip, bind, report and message windows, made by Init
  // and released before the root.
  std::unique_ptr<CNetChkGuiBindWnd> m_pGuiBindWnd;
  std::unique_ptr<CNetChkGuiTipWnd> m_pGuiTipWnd;
  std::unique_ptr<CNetChkCommitWnd> m_pCommitWnd;
  std::unique_ptr<CNetChkMsgBox> m_pMsgBox;
  // Made by Init and kept until the process ends (Shutdown releases its
  // resources): its device must not go in static destruction, after the
  // video system.
  CKERenderer_RenderSystem* m_pRenderSystem = nullptr;
  int m_nActivityState = -1;  // unset until Init
  InitFailure m_eInitFailure = InitFailure::kNone;
};

extern CNetChk_Global g_NetChkGlobal;
