// A small HTTP/1.1 server on 127.0.0.1 for the download tests: each path gets
// a canned answer, an answer cut off after its headers, a chunked body or no
// answer at all (a hanging server), or a body without end. It counts the requests of every path and
// keeps the raw request texts.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/tcp_listener.h"
#include "platform/tcp_socket.h"

class LoopbackHttpServer {
 public:
  enum class Mode {
    kReply,            // status line, Content-Length, body, close
    kChunked,          // the body in chunks of 1000 bytes (Transfer-Encoding: chunked)
    kHeadersThenHang,  // headers announcing the body, half the body, then silence
    kHeadersThenClose, // headers announcing the body, half the body, then the connection closes
    kHang,             // reads the request and never answers
    kEndless,          // headers without a length, then the body over and over without end
    kTrickle,          // headers without a length, then one byte of the body every 100 ms
    kSlowTrickle,      // the same with one byte every 5 s, as a server on a bad line
  };

  LoopbackHttpServer();
  ~LoopbackHttpServer();

  // Binds an ephemeral port; false when the socket cannot be made.
  bool Start();
  void Stop();

  void Route(const std::string& path, Mode mode, int status, const std::string& body);
  std::string Url(const std::string& path) const;
  int Port() const { return m_nPort; }
  int Hits(const std::string& path);
  std::vector<std::string> Requests();

 private:
  struct Answer {
    Mode eMode = Mode::kReply;
    int nStatus = 404;
    std::string strBody = "<html>not found</html>";
  };

  void AcceptLoop();
  void Serve(platform::TcpSocket& connection);

  std::unique_ptr<platform::TcpListener> m_pListener;
  int m_nPort = 0;
  std::atomic<bool> m_bStop{false};
  std::thread m_AcceptThread;
  std::mutex m_Mutex;  // guards the connections and the maps
  std::vector<std::unique_ptr<platform::TcpSocket>> m_vecConnections;
  std::vector<std::thread> m_vecWorkers;
  std::map<std::string, Answer> m_mapRoutes;
  std::map<std::string, int> m_mapHits;
  std::vector<std::string> m_vecRequests;
};
