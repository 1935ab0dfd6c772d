// A one-connection-at-a-time HTTP server on 127.0.0.1 with a port chosen at run time,
// for tests of the HTTP client: it keeps every request it read and answers as told.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// The constructor binds, listens and then starts a thread running serve(), which takes one
// connection after another until m_stop is set. The test and the server thread share m_requests,
// guarded by m_mutex, and the atomic m_stop; mode, answer and port are fixed before the thread
// starts.
class HttpTestServer {
 public:
  // Silent reads the request and sends nothing; HeadersOnly promises 100 bytes of body and never
  // sends them, so a client is left waiting at either point.
  enum class Mode { Answer, Silent, HeadersOnly };

  explicit HttpTestServer(Mode mode = Mode::Answer, int status = 200, std::string body = "ok")
      : m_mode(mode), m_status(status), m_body(std::move(body)) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port left at 0 makes the system pick a free one, which getsockname then reads back.
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    listen(m_fd, 4);
    m_thread = std::thread([this] { serve(); });
  }
  ~HttpTestServer() {
    m_stop = true;
    // The thread polls m_fd, so it must have ended before the socket is closed.
    m_thread.join();
    close(m_fd);
  }
  int port() const { return m_port; }
  std::string url(const std::string& path = "/report") const {
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
  }
  std::vector<std::string> requests() const {
    std::lock_guard<std::mutex> l(m_mutex);
    return m_requests;
  }

  // A port on which nothing listens: connecting is refused.
  static int closedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }

 private:
  bool waitReadable(int fd) {
    while (!m_stop) {
      pollfd p{fd, POLLIN, 0};
      // Wakes every 20 ms to look at m_stop, so a client that sends nothing cannot hold up the
      // destructor.
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }
  void serve() {
    while (!m_stop) {
      if (!waitReadable(m_fd)) return;
      int c = accept(m_fd, nullptr, nullptr);
      if (c < 0) continue;
      std::string req;
      // Stays npos until the blank line after the headers has arrived; from then on it is the size
      // of the whole request.
      size_t need = std::string::npos;
      char buf[4096];
      while (!m_stop && (need == std::string::npos || req.size() < need)) {
        if (!waitReadable(c)) break;
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, size_t(n));
        size_t head = req.find("\r\n\r\n");
        if (head != std::string::npos && need == std::string::npos) {
          size_t cl = req.find("Content-Length: ");
          size_t len = cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16));
          // A blank line found at 120 and a body of 30 give 120 + 4 + 30 = 154 bytes.
          need = head + 4 + len;
        }
      }
      {
        // Stored before the answer goes out, so a client that has its answer finds the request in
        // requests(). A request cut short is stored too.
        std::lock_guard<std::mutex> l(m_mutex);
        m_requests.push_back(req);
      }
      if (m_mode == Mode::Answer) {
        std::string out = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Length: " +
                          std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
        // With MSG_NOSIGNAL a client that has hung up causes an error here, not a SIGPIPE that
        // would end the test program.
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
      } else if (m_mode == Mode::HeadersOnly) {
        std::string out = "HTTP/1.1 " + std::to_string(m_status) + " X\r\nContent-Length: 100\r\n\r\n";
        send(c, out.data(), out.size(), MSG_NOSIGNAL);
      }
      if (m_mode != Mode::Answer)
        while (!m_stop) usleep(10000);  // holds the connection open, says no more
      close(c);
    }
  }

  Mode m_mode;
  int m_status;
  std::string m_body;
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

// The parts of a multipart body by their disposition line: (headers, content) in order.
struct FormPart {
  std::string headers;
  std::string content;
};
inline std::vector<FormPart> splitMultipart(const std::string& body, const std::string& boundary) {
  std::vector<FormPart> out;
  const std::string sep = "--" + boundary;
  size_t at = body.find(sep);
  while (at != std::string::npos) {
    at += sep.size();
    // Two dashes right after the separator mark the end of the body.
    if (body.compare(at, 2, "--") == 0) break;
    at += 2;  // CRLF
    size_t head = body.find("\r\n\r\n", at);
    size_t next = body.find("\r\n" + sep, head);
    if (head == std::string::npos || next == std::string::npos) break;
    out.push_back({body.substr(at, head - at), body.substr(head + 4, next - head - 4)});
    // Steps over the CRLF onto the next separator, where each round of the loop starts.
    at = next + 2;
  }
  return out;
}

}  // namespace testsupport
