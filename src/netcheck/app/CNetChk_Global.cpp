#include "netcheck/app/CNetChk_Global.h"

CNetChk_Global g_NetChkGlobal;

CNetChk_Global::~CNetChk_Global() = default;

bool CNetChk_Global::Init(platform::WindowHandle hWnd, int nWidth, int nHeight) {
  m_hWnd = hWnd;
  m_FPS.m_nDelayPerFrame = 33;
  m_UtilResMgr.Load();
  if (!m_CommandMgr.Init()) return false;
  m_nActivityState = kChecking;
  return true;
}

void CNetChk_Global::Start(int nStep) {
  m_CommandMgr.Start(nStep, !m_CommandMgr.GetParallelGroups().empty());
}

void CNetChk_Global::Tick() {
  if (m_nActivityState == kChecking)
    m_CommandMgr.Tick();
  else if (m_nActivityState == kUploading)
    m_UploadMgr.Update();
  m_FPS.Step();
}

void CNetChk_Global::Shutdown() {
  m_CommandMgr.Shutdown();
  m_UploadMgr.Shutdown();
}

void CNetChk_Global::StartUpload() { m_UploadMgr.Start(); }

void CNetChk_Global::StopCheck() { m_CommandMgr.StopAll(); }
