#include "netcheck/app/CNetChk_Global.h"

#include "KE_GUI/controls/CDecorateWnd.h"
#include "KE_GUI/core/COrbDraw.h"
#include "KE_GUI/core/COrbGUIManager.h"
#include "KE_GUI/core/COrbRootWnd.h"
#include "KE_Kernal/misc/KEKernal_Log.h"
#include "KE_Layout/COrbLayoutStore.h"
#include "KE_Renderer/CKERenderer_RenderSystem.h"
#include "netcheck/app/CNetChk_DetailInfo.h"
#include "netcheck/app/CNetChk_MainWindow.h"
#include "netcheck/check/runner/CNetChk_WorkFiles.h"
#include "netcheck/windows/CImehandler.h"
#include "netcheck/windows/CNetChkCommitWnd.h"
#include "netcheck/windows/CNetChkGuiBindWnd.h"
#include "netcheck/windows/CNetChkGuiTipWnd.h"
#include "netcheck/windows/CNetChkMainWnd.h"
#include "netcheck/windows/CNetChkMsgBox.h"
#include "platform/window.h"

CNetChk_Global g_NetChkGlobal(g_DetailInfo);

namespace {

// The colour the window shows while nothing draws on it (the system's
// window background).
constexpr uint32_t kBackgroundColour = 0xFFF0F0F0u;

const char* const kRootLayoutFile = "interface/netchkroot.auf";
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 520;

}  // namespace

CNetChk_Global::CNetChk_Global(CNetChk_Config& config)
    : m_Config(config),
      m_Report(config),
      m_CommandMgr(NetChkEngineContext{config, m_Report, *this, m_UtilResMgr, ""}),
      m_UploadMgr(NetChkUploadContext{config, *this, m_UtilResMgr, m_FPS}) {}

CNetChk_Global::~CNetChk_Global() = default;

bool CNetChk_Global::Init(platform::WindowHandle hWnd, int nWidth, int nHeight) {
  m_hWnd = hWnd;
  m_FPS.m_nDelayPerFrame = 33;
  m_UtilResMgr.Load();
  m_MainWindowAlerts.SetWindow(hWnd);
  m_CommandMgr.SetMainWindow(&m_MainWindowAlerts);
  // The list may come from a slow server; a close asked for meanwhile ends
  // the download instead of waiting for it.
  m_CommandMgr.SetStopRequest(&CNetChk_MainWindow::IsCloseRequested);
  if (!m_CommandMgr.Init()) {
    m_eInitFailure = InitFailure::kCheckEngine;
    return false;
  }
  if (!CreateRenderer(hWnd, nWidth, nHeight)) {
    m_eInitFailure = InitFailure::kRenderer;
    return false;
  }
  m_pImeHandler = new CImehandler();
  m_pGuiRoot = new OrbGui::COrbRootWnd();
  m_pGuiRoot->CreateRoot(m_pImeHandler, {0, 0, nWidth, nHeight}, kRootLayoutFile);
  CreateTipWindows();
  // The frame types every decoration window of the tool's layouts shares.
  OrbGui::CDecorateWnd::InitTemplates();
  const CNetChkMainWnd& mainWnd = CreateMainCheckWindow(nWidth, nHeight);
  CreateToolForms(&mainWnd);
  if (!GuiFilesUsable(mainWnd)) {
    m_eInitFailure = InitFailure::kDamagedGuiFiles;
    return false;
  }
  m_UploadMgr.SetReportFileName(m_CommandMgr.GetTargetFileName());
  m_nActivityState = kChecking;
  return true;
}

void CNetChk_Global::CreateTipWindows() {
  if (!m_pGuiBindWnd) m_pGuiBindWnd = std::make_unique<CNetChkGuiBindWnd>(*this, *m_pGuiRoot);
  if (!m_pGuiTipWnd) m_pGuiTipWnd = std::make_unique<CNetChkGuiTipWnd>(*this, *m_pGuiRoot);
  m_pGuiRoot->SetTipWindows(m_pGuiTipWnd.get(), m_pGuiBindWnd.get());
}

void CNetChk_Global::CreateToolForms(const OrbGui::COrbWnd* pMainWnd) {
  if (!m_pCommitWnd) m_pCommitWnd = std::make_unique<CNetChkCommitWnd>(*this, *m_pGuiRoot, pMainWnd);
  if (!m_pMsgBox)
    m_pMsgBox = std::make_unique<CNetChkMsgBox>(*this, *m_pGuiRoot, pMainWnd, m_pCommitWnd.get());
  m_UploadMgr.SetViews(m_pCommitWnd.get(), m_pMsgBox.get());
}

// The uploader forgets the windows before they go; they go before the root.
void CNetChk_Global::ReleaseToolWindows() {
  m_UploadMgr.SetViews(nullptr, nullptr);
  if (m_pGuiRoot) m_pGuiRoot->SetTipWindows(nullptr, nullptr);
  m_pMsgBox.reset();
  m_pCommitWnd.reset();
  m_pGuiTipWnd.reset();
  m_pGuiBindWnd.reset();
}

// The main check window fills the client area and shows the check run.
CNetChkMainWnd& CNetChk_Global::CreateMainCheckWindow(int nWidth, int nHeight) {
  CNetChkMainWnd& mainWnd = CNetChkMainWnd::GetInstance(*this, *m_pGuiRoot);
  mainWnd.Resize(nWidth, nHeight);
  mainWnd.ShowWnd(true);
  m_CommandMgr.SetCheckView(&mainWnd);
  return mainWnd;
}

// Without a layout index at all the tool has no windows to show and the run
// goes on unseen, as on a machine without the interface folder. An index,
// a layout or a font file that is there but cannot be used is a damaged
// installation: the window would stay grey or show no text.
bool CNetChk_Global::GuiFilesUsable(const OrbGui::COrbWnd& mainWnd) const {
  OrbGui::COrbGUIManager* pManager = m_pGuiRoot ? m_pGuiRoot->GetManager() : nullptr;
  const OrbGui::COrbLayoutStore* pLayouts = pManager ? pManager->GetLayoutStore() : nullptr;
  if (!pLayouts || pLayouts->GetIndexState() == OrbGui::COrbLayoutStore::INDEX_MISSING) return true;
  if (pLayouts->GetIndexState() != OrbGui::COrbLayoutStore::INDEX_TAKEN) {
    Log(WL_ERROR, M_Logic, "%s 界面布局索引 %s 已损坏", "CNetChk_Global::Init", kRootLayoutFile);
    return false;
  }
  const OrbGui::COrbWnd* windows[] = {&mainWnd, m_pCommitWnd.get(), m_pMsgBox.get(),
                                      m_pGuiTipWnd.get(), m_pGuiBindWnd.get()};
  for (const OrbGui::COrbWnd* pWnd : windows) {
    if (!pWnd || !pWnd->IsCreated()) {
      Log(WL_ERROR, M_Logic, "%s 界面布局文件已损坏，无法创建窗口", "CNetChk_Global::Init");
      return false;
    }
  }
  if (!pManager->HasAllFontFaces()) {
    Log(WL_ERROR, M_Logic, "%s 界面字体文件已损坏", "CNetChk_Global::Init");
    return false;
  }
  return true;
}

// The drawing device on the window and the 2D view over the client area.
bool CNetChk_Global::CreateRenderer(platform::WindowHandle hWnd, int nWidth, int nHeight) {
  if (!m_pRenderSystem) m_pRenderSystem = new CKERenderer_RenderSystem();
  if (!m_pRenderSystem->CreateDevice(hWnd, nWidth, nHeight)) return false;
  m_pRenderSystem->GetDevice().SetClearColour(kBackgroundColour);
  const float eye[3] = {0.0f, 12.0f, -0.2f};
  const float lookAt[3] = {0.0f, -12.0f, 0.0f};
  const float up[3] = {0.0f, -1.0f, 0.0f};
  m_pRenderSystem->SetCamera(eye, lookAt, up);
  m_pRenderSystem->SetViewport(kViewWidth, kViewHeight);
  m_pRenderSystem->SetOrtho(static_cast<float>(kViewWidth), static_cast<float>(kViewHeight), 0.0f,
                            9999.0f);
  OrbGui::COrbDraw::SetRenderSystem(m_pRenderSystem);
  return true;
}

// The run uses the parallel scheme exactly when the configuration has groups.
void CNetChk_Global::Start(int nStep) {
  m_CommandMgr.Start(nStep, !m_CommandMgr.GetParallelGroups().empty());
}

void CNetChk_Global::Tick() {
  if (m_nActivityState == kChecking)
    m_CommandMgr.Tick();
  else if (m_nActivityState == kUploading)
    m_UploadMgr.Update();
  DrawFrame();
  m_FPS.Step();
}

// A frame whose scene cannot begin is skipped.
void CNetChk_Global::DrawFrame() {
  if (!m_pRenderSystem) {
    platform::ClearWindow(m_hWnd, kBackgroundColour);
    return;
  }
  if (!m_pRenderSystem->BeginFrame()) return;
  if (m_pGuiRoot) m_pGuiRoot->Render();
  m_pRenderSystem->EndFrame();
  m_pRenderSystem->Present(m_hWnd);
}

void CNetChk_Global::Shutdown() {
  ReleaseToolWindows();
  // The windows go with the GUI root; the engine must not show on them after.
  m_CommandMgr.SetCheckView(nullptr);
  delete m_pGuiRoot;
  m_pGuiRoot = nullptr;
  delete m_pImeHandler;
  m_pImeHandler = nullptr;
  if (m_pRenderSystem) m_pRenderSystem->ReleaseResources();
  CNetChk_WorkFiles::DeleteBatchFiles();
  m_CommandMgr.Shutdown();
  m_UploadMgr.Shutdown();
}

void CNetChk_Global::StartUpload() { m_UploadMgr.Start(); }

void CNetChk_Global::StopCheck() { m_CommandMgr.StopAll(); }

void CNetChk_Global::DestroyProgramWindow() {
  platform::SendMsg(m_hWnd, platform::Msg::kDestroy, 0, 0);
}

void CNetChk_Global::ShowReportWindow() {
  if (m_pCommitWnd) m_pCommitWnd->ShowWnd(true);
}

NetChkRunPosition CNetChk_Global::GetRunPosition() const {
  NetChkRunPosition position;
  position.m_nCurrentStep = m_CommandMgr.GetCurrentStep();
  position.m_bNewMode = m_CommandMgr.IsNewMode();
  position.m_nParallelGroupCount = static_cast<int>(m_CommandMgr.GetParallelGroups().size());
  for (const NetChkCommand& command : m_CommandMgr.GetSerialCommands())
    position.m_vecSerialContents.push_back(command.m_strContent);
  return position;
}

// The frame clock as the windows count time: milliseconds, truncated.
uint32_t CNetChk_Global::GetFrameClockMs() const {
  return static_cast<uint32_t>(static_cast<int64_t>(m_FPS.m_nTotalPassMS));
}

bool CNetChk_Global::HasGuiRoot() const { return m_pGuiRoot != nullptr; }

bool CNetChk_Global::OfferToGuiRoot(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  return m_pGuiRoot && m_pGuiRoot->MsgProc(uMsg, wParam, lParam) != 0;
}
