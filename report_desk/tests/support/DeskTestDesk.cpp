/*
 * Builds a throwaway desk for each test and drives both of its listeners. The constructor makes a
 * temporary folder and writes the accounts, servers and ini files into it. For PostgreSQL it first
 * empties the schema, then loads the config, opens and starts the desk and stores one staff
 * account; Ok reports whether all of that succeeded. Send speaks raw TCP to the public port, and
 * Upload wraps it with the tool's own form builder and reply parser. StaffClient, CsrfOf and
 * SignIn go through the staff port's login form to get a session cookie.
 */
#include "support/DeskTestDesk.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "CDesk_PasswordHash.h"
#include "netcheck/platform_client/CNetChk_UploadForm.h"
#include "netcheck/platform_client/CNetChk_UploadReply.h"
#include "platform/charset.h"
#ifdef KORU_DESK_WITH_POSTGRESQL
#include <pqxx/pqxx>
#endif

// The constructor stores this staff account with a hashed password, and SignIn posts the same name
// and plain password.
const char DeskTestDesk::kStaffName[] = "客服小王";
const char DeskTestDesk::kStaffPassword[] = "correct horse battery";
// Written into the ini as command_list_key, so tests can compare what the desk uses against this
// constant.
const char DeskTestDesk::kCommandKey[] = "TestKeyTestKeyTestKeyTestKey1234";

namespace {

// Creates or truncates the file; open and write results are not checked, so a bad write only shows
// up when the config is loaded later.
void WriteFile(const std::string& strPath, const std::string& strBytes) {
  std::ofstream(strPath, std::ios::binary) << strBytes;
}

// Dropping and recreating the public schema with CASCADE removes every table left by an earlier
// run, so each test starts with an empty PostgreSQL store. Without PostgreSQL support compiled in,
// it returns false at once.
bool ResetPostgres(const std::string& strConnection) {
#ifdef KORU_DESK_WITH_POSTGRESQL
  try {
    pqxx::connection c(strConnection);
    pqxx::work w(c);
    w.exec("DROP SCHEMA IF EXISTS public CASCADE");
    w.exec("CREATE SCHEMA public");
    w.commit();
    return true;
  } catch (const std::exception& e) {
    // This is a non-fatal gtest failure, so the constructor returns with m_bOk still false.
    ADD_FAILURE() << "PostgreSQL reset: " << e.what();
  }
#endif
  return false;
}

}  // namespace

bool DeskTestDesk::HavePostgres() {
#ifdef KORU_DESK_WITH_POSTGRESQL
  // An unset variable and an empty one both count as absent.
  const char* p = std::getenv("KORU_DESK_PG");
  return p && *p;
#else
  return false;
#endif
}

// Names each parameterised instance after its database kind, such as sqlite or postgresql.
std::string DeskKindName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

DeskTestDesk::DeskTestDesk(const std::string& strDatabase, const std::string& strExtraConfig) {
  // mkdtemp replaces the six X characters in place with a unique suffix and creates the directory;
  // the test aborts rather than go on with no folder to write into.
  char pattern[] = "/tmp/koru_desk_test_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  m_strFolder = pattern;
  WriteFile(m_strFolder + "/accounts.txt", "# test accounts\nkoru_player\nkoru_tester\n测试账号\nbench\n");
  WriteFile(m_strFolder + "/servers.txt", "一区,电信大区,10.20.30.40\n二区,网通大区,10.20.31.40\n");
  std::string strDb = "sqlite:desk.db";
  if (strDatabase == "postgresql") {
    const char* p = std::getenv("KORU_DESK_PG");
    strDb = std::string("postgresql:") + (p ? p : "");
    // When the reset fails, the desk is never built: m_pDesk stays null and m_bOk stays false.
    if (!ResetPostgres(p ? p : "")) return;
  }
  // Port 0 lets the listeners take free ports, which PublicPort and StaffPort then report. The two
  // command list URLs point at fixed local ports, and the signin delay, post rate and worker count
  // are fixed test values.
  const std::string config = std::string("[desk]\n") + strExtraConfig +
                             "\npublic_port=0\nstaff_port=0\ndatabase=" + strDb +
                             "\ncommand_list_key=" + kCommandKey +
                             "\ncommand_list_urls=http://127.0.0.1:18081/netcheck/net_check.xml,"
                             "http://127.0.0.1:18082/net_check.xml\n"
                             "signin_delay_ms=300\nposts_per_minute=1000\nworkers=8\n";
  WriteFile(m_strFolder + "/desk.ini", config);
  CDesk_Config cfg;
  std::string strError;
  if (!cfg.LoadFile(m_strFolder + "/desk.ini", strError)) {
    ADD_FAILURE() << strError;
    return;
  }
  // The web folder comes from a build-time macro, not from the ini.
  cfg.m_strWebFolder = KORU_DESK_WEB_DIR;
  m_pDesk = std::make_unique<CDesk_Desk>(cfg);
  // Open runs before Start, and Start is skipped when Open fails; strError holds the message of
  // whichever step failed.
  if (!m_pDesk->Open(strError) || !m_pDesk->Start(strError)) {
    ADD_FAILURE() << strError;
    return;
  }
  // Hashing is initialised before Hash is used; m_bOk becomes true only when the staff row is
  // stored.
  CDesk_PasswordHash::Init();
  m_bOk = m_pDesk->Store().PutStaff(kStaffName, CDesk_PasswordHash::Hash(kStaffPassword));
}

DeskTestDesk::~DeskTestDesk() {
  // The desk is stopped and released before the folder that holds its ini and SQLite file is
  // deleted.
  if (m_pDesk) m_pDesk->Stop();
  m_pDesk.reset();
  std::system(("rm -rf '" + m_strFolder + "'").c_str());
}

std::string DeskTestDesk::Send(const std::string& strRequest, bool bEndSending) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(m_pDesk->PublicPort()));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    size_t sent = 0;
    while (sent < strRequest.size()) {
      // MSG_NOSIGNAL turns a peer that closed early into an error return instead of a SIGPIPE; a
      // partial send loops on the remaining bytes.
      const ssize_t n = ::send(fd, strRequest.data() + sent, strRequest.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    // SHUT_WR sends end-of-file but leaves the read side open for the reply.
    if (bEndSending) ::shutdown(fd, SHUT_WR);
    char buffer[500];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      // Each wait allows up to 20 seconds for more bytes; a timeout or poll error ends the reply
      // with whatever has arrived.
      if (::poll(&p, 1, 20000) <= 0) break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      // Zero means the desk closed the connection, which is the normal end of a reply.
      if (n <= 0) break;
      reply.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return reply;
}

std::string DeskTestDesk::ToolRequest(const DeskToolFields& f, const std::string& strPage) {
  // The tool holds its texts as GBK and converts them for the form itself.
  NetChkUploadFields fields;
  fields.strUserName = platform::Utf8ToGbk(f.strUserName);
  // The question type is always this fixed text; it is not taken from the fields.
  fields.strQuestionType = platform::Utf8ToGbk("网络检测");
  fields.strServerName = platform::Utf8ToGbk(f.strServerName);
  fields.strNetType = platform::Utf8ToGbk(f.strNetType);
  fields.strDescription = platform::Utf8ToGbk(f.strDescription);
  fields.strCheckContent = platform::Utf8ToGbk(f.strCheckContent);
  // The body is built first and then wrapped in a request for strPage addressed to 127.0.0.1.
  return CNetChk_UploadForm::BuildRequest(strPage, "127.0.0.1", CNetChk_UploadForm::BuildBody(fields));
}

int DeskTestDesk::Upload(const DeskToolFields& fields) {
  // -100 is both the starting value and the result when no ret value is found.
  int nValue = -100;
  if (!CNetChk_UploadReply::FindRetValue(Send(ToolRequest(fields)), nValue)) return -100;
  return nValue;
}

std::unique_ptr<httplib::Client> DeskTestDesk::StaffClient() {
  auto client = std::make_unique<httplib::Client>("127.0.0.1", m_pDesk->StaffPort());
  // The 20-second read timeout matches Send's poll wait.
  client->set_read_timeout(20, 0);
  return client;
}

std::string DeskTestDesk::CsrfOf(const std::string& strPage) {
  const std::string mark = "name=\"csrf\" value=\"";
  const size_t b = strPage.find(mark);
  // A page with no csrf input gives an empty token.
  if (b == std::string::npos) return "";
  const size_t e = strPage.find('"', b + mark.size());
  // The token is the text between the opening quote of value and the next quote.
  return strPage.substr(b + mark.size(), e - b - mark.size());
}

std::string DeskTestDesk::SignIn(httplib::Client& client) {
  // The login page is fetched first because it sets the pre-login cookie and carries the CSRF
  // token that the POST must send back.
  auto page = client.Get("/login");
  if (!page) return "";
  std::string loginCookie = page->get_header_value("Set-Cookie");
  // Keeps only name=value and drops the attributes after the first semicolon.
  loginCookie = loginCookie.substr(0, loginCookie.find(';'));
  httplib::Params form{{"name", kStaffName}, {"password", kStaffPassword}, {"csrf", CsrfOf(page->body)}};
  auto res = client.Post("/login", httplib::Headers{{"Cookie", loginCookie}}, form);
  // Success is a 303 redirect; any other status, or a request that got no reply, gives an empty
  // cookie.
  if (!res || res->status != 303) return "";
  for (size_t i = 0; i < res->get_header_value_count("Set-Cookie"); ++i) {
    const std::string c = res->get_header_value("Set-Cookie", i);
    // rfind at position 0 is a prefix test; the first desk_session cookie among the Set-Cookie
    // headers is the one returned.
    if (c.rfind("desk_session=", 0) == 0) return c.substr(0, c.find(';'));
  }
  return "";
}
