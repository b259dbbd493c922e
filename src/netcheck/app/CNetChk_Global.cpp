#include "netcheck/app/CNetChk_Global.h"

#include "KE_GUI/controls/CDecorateWnd.h"
#include "netcheck/app/CNetChk_DetailInfo.h"
#include "netcheck/check/CNetChk_WorkFiles.h"
#include "platform/window.h"

CNetChk_Global g_NetChkGlobal(g_DetailInfo);

namespace {

// The colour the window shows while nothing draws on it (the system's
// window background).
constexpr uint32_t kBackgroundColour = 0xFFF0F0F0u;

}  // namespace

CNetChk_Global::CNetChk_Global(CNetChk_Config& config)
    : m_Report(config),
      m_CommandMgr(NetChkEngineContext{config, m_Report, *this, m_UtilResMgr, ""}),
      m_UploadMgr(NetChkUploadContext{config, *this, m_UtilResMgr, m_FPS}) {}

CNetChk_Global::~CNetChk_Global() = default;

bool CNetChk_Global::Init(platform::WindowHandle hWnd, int nWidth, int nHeight) {
  m_hWnd = hWnd;
  m_FPS.m_nDelayPerFrame = 33;
  m_UtilResMgr.Load();
  m_CommandMgr.SetMainWindow(hWnd);
  if (!m_CommandMgr.Init()) return false;
  // The frame types every decoration window of the tool's layouts shares.
  OrbGui::CDecorateWnd::InitTemplates();
  m_UploadMgr.SetReportFileName(m_CommandMgr.GetTargetFileName());
  m_nActivityState = kChecking;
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
  platform::ClearWindow(m_hWnd, kBackgroundColour);
  m_FPS.Step();
}

void CNetChk_Global::Shutdown() {
  CNetChk_WorkFiles::DeleteBatchFiles();
  m_CommandMgr.Shutdown();
  m_UploadMgr.Shutdown();
}

void CNetChk_Global::StartUpload() { m_UploadMgr.Start(); }

void CNetChk_Global::StopCheck() { m_CommandMgr.StopAll(); }

bool CNetChk_Global::HasGuiRoot() const { return false; }

bool CNetChk_Global::OfferToGuiRoot(unsigned uMsg, uintptr_t wParam, intptr_t lParam) {
  return false;
}
