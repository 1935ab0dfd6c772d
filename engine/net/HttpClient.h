#pragma once
// A small HTTP client over libcurl. Requests run one after the other on a worker thread
// of the client's own; their answers wait until the owner calls poll() on its thread (the
// main thread, once a frame), so callbacks never run on the worker. A request has three
// waiting budgets, each counted on its own: connecting, the server's first answer after
// the request was sent, and the rest of the answer's body. The client's destructor
// abandons what still runs (no callback is called after it).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  double connectTimeout = 30;   // seconds until the connection stands
  double answerTimeout = 30;    // from the sent request to the answer's first line
  double bodyTimeout = 30;      // without a byte of the body arriving
};

enum class HttpError {
  None,
  BadUrl,          // the address does not parse
  ConnectTimeout,  // no connection within connectTimeout
  Connect,         // refused, no such host, TLS failed
  Send,            // the request could not be sent
  AnswerTimeout,   // connected and sent, no answer within answerTimeout
  BodyTimeout,     // the answer's body stalled for bodyTimeout
  Other,
};

struct HttpResponse {
  HttpError error = HttpError::None;
  long status = 0;  // 0 without an answer
  std::string body;
  std::string detail;  // curl's words for an error
  // An answer with a 2xx status: only that counts as done.
  bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
};

class HttpClient {
 public:
  using Done = std::function<void(const HttpResponse&)>;

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues the request; `done` runs in a later poll(). Returns its number.
  uint64_t send(HttpRequest request, Done done);
  // Calls the callbacks of finished requests (the caller's thread).
  void poll();
  // Requests queued, running or finished but not yet polled.
  bool busy() const;
  // Blocks until nothing queued or running remains (tests).
  void waitIdle();

  // The blocking request on the calling thread, as the worker runs it.
  static HttpResponse perform(const HttpRequest& request, const std::atomic<bool>* cancel = nullptr);

 private:
  struct Job {
    uint64_t id;
    HttpRequest request;
    Done done;
  };
  struct Finished {
    Done done;
    HttpResponse response;
  };
  void workerLoop();

  mutable std::mutex m_mutex;
  std::condition_variable m_wake, m_idle;
  std::deque<Job> m_queue;
  std::vector<Finished> m_finished;
  bool m_running = false;
  std::atomic<bool> m_stop{false};
  uint64_t m_nextId = 1;
  std::thread m_thread;
};

}  // namespace engine
