// koru_report_desk: the platform side of the network check tool. Receives the
// tool's reports, serves its exit-IP page and command list, and gives the
// support staff a web page to read the reports.
//
//   koru_report_desk --config FILE                 runs the desk until SIGINT/SIGTERM
//   koru_report_desk --config FILE --add-staff NAME
//                     sets a staff account's password, read from the first
//                     line of standard input (never from the command line)
#include <signal.h>

#include <cstring>
#include <iostream>
#include <string>

#include "CDesk_Desk.h"
#include "CDesk_Log.h"
#include "CDesk_PasswordHash.h"
#include "CDesk_StoreFactory.h"

namespace {

int Usage() {
  std::cerr << "usage: koru_report_desk --config FILE [--add-staff NAME]\n";
  return 2;
}

int AddStaff(const CDesk_Config& config, const std::string& strName) {
  if (strName.empty() || strName.size() > 64) {
    std::cerr << "koru_report_desk: a staff name has 1 to 64 bytes\n";
    return 2;
  }
  std::string password;
  std::getline(std::cin, password);
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.size() < 8) {
    std::cerr << "koru_report_desk: the password (first line of standard input) needs 8 characters or more\n";
    return 2;
  }
  std::string strError;
  auto store = CDesk_StoreFactory::Open(config.m_strDatabase, strError);
  if (!store || !CDesk_PasswordHash::Init()) {
    std::cerr << "koru_report_desk: " << strError << "\n";
    return 1;
  }
  const std::string hash = CDesk_PasswordHash::Hash(password);
  if (hash.empty() || !store->PutStaff(strName, hash)) {
    std::cerr << "koru_report_desk: the staff account could not be stored\n";
    return 1;
  }
  std::cerr << "koru_report_desk: staff account " << strName << " set\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string strConfig, strStaff;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--config") == 0 && i + 1 < argc) {
      strConfig = argv[++i];
    } else if (std::strcmp(argv[i], "--add-staff") == 0 && i + 1 < argc) {
      strStaff = argv[++i];
    } else {
      return Usage();
    }
  }
  if (strConfig.empty()) return Usage();
  CDesk_Config config;
  std::string strError;
  if (!config.LoadFile(strConfig, strError)) {
    std::cerr << "koru_report_desk: " << strError << "\n";
    return 2;
  }
#ifdef KORU_DESK_WEB_DIR
  if (config.m_strWebFolder.empty()) config.m_strWebFolder = KORU_DESK_WEB_DIR;
#endif
  if (!strStaff.empty()) return AddStaff(config, strStaff);

  // The signals are taken by sigwait below, not by a handler in any thread.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  CDesk_Desk desk(config);
  if (!desk.Open(strError) || !desk.Start(strError)) {
    CDesk_Log::Error(strError);
    return 1;
  }
  CDesk_Log::Info("tool side on " + config.m_strPublicAddress + ":" + std::to_string(desk.PublicPort()) +
                  ", staff page on http://" + config.m_strStaffAddress + ":" +
                  std::to_string(desk.StaffPort()) + "/");
  int nSignal = 0;
  sigwait(&signals, &nSignal);
  CDesk_Log::Info("stopping");
  desk.Stop();
  return 0;
}
