// The whole desk in one object, built from its configuration: the store, the
// known accounts and servers, the command list, the tool's side and the
// staff's page. The program runs one; the tests run one per case on free
// ports.
#pragma once

#include <memory>
#include <string>

#include "CDesk_ClientAddress.h"
#include "CDesk_CommandPublisher.h"
#include "CDesk_Config.h"
#include "CDesk_PlayerDirectory.h"
#include "CDesk_PostLimiter.h"
#include "CDesk_PublicPages.h"
#include "CDesk_PublicServer.h"
#include "CDesk_ReportIntake.h"
#include "IDesk_ReportStore.h"

class CDesk_StaffServer;

class CDesk_Desk {
 public:
  explicit CDesk_Desk(CDesk_Config config);
  ~CDesk_Desk();

  // Opens the store and reads the lists; false with strError.
  bool Open(std::string& strError);
  // Starts both listeners; false with strError.
  bool Start(std::string& strError);
  void Stop();

  int PublicPort() const;
  int StaffPort() const;
  IDesk_ReportStore& Store() { return *m_pStore; }
  const CDesk_Config& Config() const { return m_Config; }

 private:
  CDesk_Config m_Config;
  CDesk_PlayerDirectory m_Directory;
  std::unique_ptr<IDesk_ReportStore> m_pStore;
  std::unique_ptr<CDesk_CommandPublisher> m_pPublisher;
  std::unique_ptr<CDesk_PostLimiter> m_pLimiter;
  std::unique_ptr<CDesk_ClientAddress> m_pAddress;
  std::unique_ptr<CDesk_ReportIntake> m_pIntake;
  std::unique_ptr<CDesk_PublicPages> m_pPages;
  std::unique_ptr<CDesk_PublicServer> m_pPublic;
  std::unique_ptr<CDesk_StaffServer> m_pStaff;
};
