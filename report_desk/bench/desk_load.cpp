// Load figures of the report desk: N reports posted by C concurrent clients
// on loopback, each one connection carrying the request the tool's own upload
// code builds (about 2 KB of report), against a desk in this process with the
// store the first argument names. Prints reports accepted per second, the
// latency percentiles of one upload (connect to close), and whether the
// database holds exactly the accepted reports.
//
//   desk_load <sqlite:PATH | postgresql:CONNINFO> [reports] [clients]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CDesk_Desk.h"
#include "CDesk_Log.h"
#include "netcheck/platform_client/CNetChk_UploadForm.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"
#include "platform/charset.h"

namespace {

std::string ReportText() {
  std::string text = "网络质量: 良好\r\n网络延迟: 低 35毫秒\r\n丢包率: 低 0%\r\n\r\n";
  text += "PING 10.20.30.40 (10.20.30.40) 56(84) bytes of data.\r\n";
  for (int i = 1; i <= 20; ++i) {
    text += "64 bytes from 10.20.30.40: icmp_seq=" + std::to_string(i) + " ttl=57 time=3" + std::to_string(i % 10) + ".4 ms\r\n";
  }
  text += "\r\n--- 10.20.30.40 ping statistics ---\r\n20 packets transmitted, 20 received, 0% packet loss, time 19027ms\r\n";
  text += "rtt min/avg/max/mdev = 30.112/35.201/39.870/2.310 ms\r\n\r\n显卡型号:llvmpipe (LLVM 15.0.6, 256 bits)\r\n";
  return text;
}

std::string Request(int nAccount) {
  NetChkUploadFields f;
  f.strUserName = "player" + std::to_string(nAccount);
  // Every field except the user name is converted from UTF-8 to GBK before the body is built. The
  // name "player<n>" stays ASCII and matches a line that main writes to accounts.txt whenever n is
  // below nAccounts.
  f.strQuestionType = platform::Utf8ToGbk("网络检测");
  f.strServerName = platform::Utf8ToGbk("一区");
  f.strNetType = platform::Utf8ToGbk("电信");
  f.strDescription = platform::Utf8ToGbk("晚上八点以后经常卡顿，请帮忙查一下");
  f.strCheckContent = platform::Utf8ToGbk(ReportText());
  return CNetChk_UploadForm::BuildRequest("/netcheck/report.asp", "127.0.0.1", CNetChk_UploadForm::BuildBody(f));
}

// One upload as the tool makes it: connect, one send, read until closed.
int Upload(int nPort, const std::string& strRequest) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(nPort));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  // The reply is read only when connect succeeds and one send call writes the whole request.
  // Otherwise the reply stays empty. MSG_NOSIGNAL makes a peer that has already closed produce an
  // error return rather than a SIGPIPE that would end the run.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, strRequest.data(), strRequest.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(strRequest.size())) {
    char buffer[500];
    ssize_t n;
    while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  // The result is the value that FindRetValue finds in the reply, or -100 when it finds none, for
  // example after a failed connect. main counts any value above zero as accepted, so both 0 and
  // -100 count as refused.
  int nValue = 0;
  return CNetChk_UploadReply::FindRetValue(reply, nValue) ? nValue : -100;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: desk_load <sqlite:PATH | postgresql:CONNINFO> [reports] [clients]\n");
    return 2;
  }
  const std::string database = argv[1];
  const int nReports = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int nClients = argc > 3 ? std::atoi(argv[3]) : 32;
  const int nAccounts = 1000;

  // mkdtemp rewrites the XXXXXX in place. After it succeeds, folder names the new directory, which
  // serves as the configuration base and is deleted at the end.
  char folder[] = "/tmp/koru_desk_bench_XXXXXX";
  if (!mkdtemp(folder)) return 1;
  {
    std::ofstream accounts(std::string(folder) + "/accounts.txt");
    for (int i = 0; i < nAccounts; ++i) accounts << "player" << i << "\n";
    std::ofstream(std::string(folder) + "/servers.txt") << "一区,电信大区,10.20.30.40\n";
  }
  CDesk_Config config;
  std::string strError;
  // Every report counts here: no repeat interval, no limit per address (all
  // clients share 127.0.0.1).
  const std::string ini = "[desk]\npublic_port=0\nstaff_port=0\nrepeat_seconds=0\nposts_per_minute=100000000\n"
                          "workers=" + std::to_string(std::min(nClients, 32)) + "\ndatabase=" + database + "\n";
  // Passing folder as the base makes the default accounts.txt and servers.txt, and a relative
  // sqlite path, resolve inside the temporary directory.
  if (!config.LoadFromBytes(ini, folder, strError)) {
    std::fprintf(stderr, "desk_load: %s\n", strError.c_str());
    return 1;
  }
  CDesk_Log::SetLevel(CDesk_Log::DL_ERROR);
  CDesk_Desk desk(config);
  if (!desk.Open(strError) || !desk.Start(strError)) {
    std::fprintf(stderr, "desk_load: %s\n", strError.c_str());
    return 1;
  }
  // Rows are counted before the run and again after it, so the check compares only this run's
  // inserts with nAccepted. This still works when the database already held reports.
  int64_t nBefore = 0;
  desk.Store().CountReports(nBefore);

  std::vector<std::string> requests;
  // All request texts are built before the clock starts, one per account, so the timing covers
  // only uploads. Report i sends account i % 1000.
  for (int i = 0; i < nAccounts; ++i) requests.push_back(Request(i));
  // nNext hands out report indices. Each post-increment yields a distinct value, so exactly
  // nReports uploads happen across all threads, however they are scheduled.
  std::atomic<int> nNext{0}, nAccepted{0}, nRefused{0};
  // Each client thread appends only to its own vector, latencies[c], so no lock is needed. The
  // vectors are merged only after every thread has been joined.
  std::vector<std::vector<double>> latencies(nClients);
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> clients;
  for (int c = 0; c < nClients; ++c) {
    clients.emplace_back([&, c] {
      // A thread stops at the first index that reaches nReports. Spare threads simply make one
      // failed fetch.
      for (int i; (i = nNext++) < nReports;) {
        const auto t0 = std::chrono::steady_clock::now();
        // The port is read back from the desk rather than from the configuration, which set
        // public_port=0.
        const int nRet = Upload(desk.PublicPort(), requests[i % nAccounts]);
        latencies[c].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (nRet > 0) ++nAccepted; else ++nRefused;
      }
    });
  }
  for (auto& t : clients) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  // The percentile index is floor(p * size), clamped to the last element. With 1000 sorted
  // samples, p=0.99 picks index 990 and p=0.50 picks index 500. An empty run yields 0.
  auto pct = [&all](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<size_t>(p * all.size()))]; };
  int64_t nAfter = 0;
  desk.Store().CountReports(nAfter);
  desk.Stop();
  // kind is the text before the first ':', so "sqlite:/x.db" gives "sqlite".
  const std::string kind = database.substr(0, database.find(':'));
  std::printf("%-10s reports %d  clients %d  accepted %d  refused %d  %.1f s  %.0f reports/s  "
              "p50 %.2f ms  p99 %.2f ms  max %.2f ms  rows %lld  rows==accepted %s\n",
              kind.c_str(), nReports, nClients, nAccepted.load(), nRefused.load(), seconds,
              nAccepted / seconds, pct(0.50), pct(0.99), all.empty() ? 0.0 : all.back(),
              static_cast<long long>(nAfter - nBefore), nAfter - nBefore == nAccepted ? "yes" : "NO");
  std::system((std::string("rm -rf '") + folder + "'").c_str());
  // The exit status is 0 only when no upload was refused and the new row count equals the number
  // of accepted uploads.
  return nAfter - nBefore == nAccepted && nRefused == 0 ? 0 : 1;
}
