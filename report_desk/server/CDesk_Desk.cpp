/*
 * Owns every part of the desk and wires them together by reference. Open builds the parts in
 * dependency order: the lists, the store, the command publisher, the limiter, the address reader,
 * the intake, the public pages and the staff server. Start then brings up the public listener and
 * then the staff listener, and Stop tears them down. The parts hold references into one another,
 * so this object must outlive both listeners; the destructor calls Stop for that reason.
 */
#include "CDesk_Desk.h"

#include "CDesk_StaffServer.h"
#include "CDesk_StoreFactory.h"

CDesk_Desk::CDesk_Desk(CDesk_Config config) : m_Config(std::move(config)) {}

CDesk_Desk::~CDesk_Desk() { Stop(); }

// Each step needs the ones before it: the intake uses the directory and the store, and the pages
// use the intake, publisher, limiter and address. A failure returns at once and leaves the earlier
// parts built.
bool CDesk_Desk::Open(std::string& strError) {
  if (!m_Directory.LoadFiles(m_Config.m_strAccountsFile, m_Config.m_strServersFile, strError)) return false;
  m_pStore = CDesk_StoreFactory::Open(m_Config.m_strDatabase, strError);
  if (!m_pStore) return false;
  m_pPublisher = std::make_unique<CDesk_CommandPublisher>(*m_pStore, m_Config.m_strCommandListKey,
                                                          m_Config.m_vecCommandListUrls);
  m_pPublisher->Load();
  m_pLimiter = std::make_unique<CDesk_PostLimiter>(m_Config.m_nPostsPerMinute);
  m_pAddress = std::make_unique<CDesk_ClientAddress>(m_Config.m_vecTrustedProxies);
  m_pIntake = std::make_unique<CDesk_ReportIntake>(m_Directory, *m_pStore,
                                                   m_Config.m_nRepeatSeconds * 1000);
  m_pPages = std::make_unique<CDesk_PublicPages>(m_Config, *m_pIntake, *m_pPublisher, *m_pLimiter,
                                                 *m_pAddress);
  m_pStaff = std::make_unique<CDesk_StaffServer>(m_Config, *m_pStore, *m_pPublisher);
  return true;
}

// Requires a successful Open, because m_pPages and m_pStaff are dereferenced. If the public
// listener fails, the staff listener is never started.
bool CDesk_Desk::Start(std::string& strError) {
  m_pPublic = std::make_unique<CDesk_PublicServer>(*m_pPages, m_Config.m_nWorkers);
  if (!m_pPublic->Start(m_Config.m_strPublicAddress, m_Config.m_nPublicPort, strError)) return false;
  return m_pStaff->Start(m_Config.m_strStaffAddress, m_Config.m_nStaffPort, strError);
}

// The null checks let Stop run before Start or after a failed Open, which the destructor relies
// on.
void CDesk_Desk::Stop() {
  if (m_pStaff) m_pStaff->Stop();
  if (m_pPublic) m_pPublic->Stop();
}

// Both ports read 0 until their listener object exists.
int CDesk_Desk::PublicPort() const { return m_pPublic ? m_pPublic->Port() : 0; }
int CDesk_Desk::StaffPort() const { return m_pStaff ? m_pStaff->Port() : 0; }
