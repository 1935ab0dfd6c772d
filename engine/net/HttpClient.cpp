/*
 * Runs HTTP requests with libcurl on one worker thread and hands the answers back on the owner's
 * thread. send() queues a job, workerLoop() takes jobs in order and runs perform() without holding
 * the lock, and poll() calls the callbacks of what has finished. m_mutex guards the queue, the
 * finished list and m_running. Inside perform(), curl's callbacks fill a Transfer with the body
 * and timestamps, and onProgress() uses them to enforce the waiting budgets and cancellation.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <chrono>

#include "engine/core/Log.h"
#include "engine/net/HttpUrl.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// perform() can be called from several threads; the static is initialised once while the others
// wait, so curl is set up before a handle is made.
void initCurlOnce() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

// What a transfer saw, shared with curl's callbacks on the same thread.
struct Transfer {
  CURL* curl = nullptr;
  const HttpRequest* request = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  std::string body;
  bool answered = false;      // a status line arrived
  bool connected = false;
  Clock::time_point sentAt;   // the request went out (connection done)
  Clock::time_point lastByte; // the last byte of the body
  // Set by onProgress() before it aborts, since curl itself only reports an abort by callback.
  HttpError timedOut = HttpError::None;
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  t->body.append(data, size * n);
  t->lastByte = Clock::now();
  // Returning any other count would make curl abort the transfer.
  return size * n;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // Only the first header line counts: it ends the wait for an answer and starts the body budget.
  if (!t->answered) {
    t->answered = true;
    t->lastByte = Clock::now();
  }
  return size * n;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// curl calls this about once a second even when nothing moves, so a stall may be noticed about a
// second late. A non-zero result aborts the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  if (t->cancel && *t->cancel) return 1;
  if (!t->connected) {
    curl_off_t connectUs = 0;
    if (curl_easy_getinfo(t->curl, CURLINFO_CONNECT_TIME_T, &connectUs) == CURLE_OK && connectUs > 0) {
      t->connected = true;
      t->sentAt = Clock::now();
    }
    return 0;  // curl's own connect timeout counts this phase
  }
  if (!t->answered) {
    if (since(t->sentAt) > t->request->answerTimeout) {
      t->timedOut = HttpError::AnswerTimeout;
      return 1;
    }
  } else if (since(t->lastByte) > t->request->bodyTimeout) {
    // The budget covers a gap, not the whole body: with 30 s, a byte every 20 s does not time out.
    t->timedOut = HttpError::BodyTimeout;
    return 1;
  }
  return 0;
}

}  // namespace

HttpResponse HttpClient::perform(const HttpRequest& request, const std::atomic<bool>* cancel) {
  initCurlOnce();
  HttpResponse out;
  auto url = parseHttpUrl(request.url);
  if (!url) {
    out.error = HttpError::BadUrl;
    out.detail = "not an http(s) address";
    return out;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = HttpError::Other;
    out.detail = "curl could not start";
    return out;
  }
  Transfer t;
  t.curl = curl;
  t.request = &request;
  t.cancel = cancel;
  const std::string address = url->text();
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Without this curl may use signals for name lookup timeouts, which does not go with threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout * 1000));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
  // Progress callbacks are off by default; without them neither cancel nor the answer and body
  // budgets would work.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  if (request.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying, so request.body must live until the transfer ends.
    // The explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
  } else if (request.method != "GET") {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  }
  curl_slist* headers = nullptr;
  // No "100 continue" round trip: some proxies never send one.
  headers = curl_slist_append(headers, "Expect:");
  for (const std::string& h : request.headers) headers = curl_slist_append(headers, h.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  const CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  out.status = status;
  out.body = std::move(t.body);
  // A status such as 404 is no curl failure: error stays None and ok() rejects it by its range.
  if (rc != CURLE_OK) {
    out.detail = curl_easy_strerror(rc);
    if (t.timedOut != HttpError::None) out.error = t.timedOut;
    else if (rc == CURLE_OPERATION_TIMEDOUT) out.error = t.connected ? HttpError::AnswerTimeout : HttpError::ConnectTimeout;
    else if (rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_RESOLVE_PROXY ||
             rc == CURLE_SSL_CONNECT_ERROR || rc == CURLE_PEER_FAILED_VERIFICATION)
      out.error = HttpError::Connect;
    else if (rc == CURLE_SEND_ERROR) out.error = HttpError::Send;
    else if (rc == CURLE_GOT_NOTHING || rc == CURLE_RECV_ERROR) out.error = t.answered ? HttpError::Other : HttpError::Connect;
    else out.error = HttpError::Other;
  }
  // curl does not copy the list, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return out;
}

HttpClient::HttpClient() { m_thread = std::thread([this] { workerLoop(); }); }

// m_stop is also perform()'s cancel flag, so a running transfer aborts at its next progress call
// and join() need not wait out its budgets.
HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_queue.clear();
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

uint64_t HttpClient::send(HttpRequest request, Done done) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const uint64_t id = m_nextId++;
  m_queue.push_back({id, std::move(request), std::move(done)});
  m_wake.notify_all();
  return id;
}

void HttpClient::poll() {
  std::vector<Finished> finished;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    finished.swap(m_finished);
  }
  // The lock is released by now, so a callback may call send() or busy() without a deadlock.
  for (Finished& f : finished)
    if (f.done) f.done(f.response);
}

bool HttpClient::busy() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running || !m_queue.empty() || !m_finished.empty();
}

void HttpClient::waitIdle() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Finished answers do not count here; they still need a poll().
  m_idle.wait(lock, [this] { return !m_running && m_queue.empty(); });
}

void HttpClient::workerLoop() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
    if (m_stop) break;
    Job job = std::move(m_queue.front());
    m_queue.pop_front();
    // Set under the same lock as the pop, so busy() and waitIdle() see no gap between queued and
    // running.
    m_running = true;
    lock.unlock();
    HttpResponse r = perform(job.request, &m_stop);
    if (r.error != HttpError::None)
      Log::warn("HTTP " + job.request.method + " " + job.request.url + " failed: " + r.detail);
    lock.lock();
    m_running = false;
    if (!m_stop) m_finished.push_back({std::move(job.done), std::move(r)});
    m_idle.notify_all();
  }
  m_running = false;
  m_idle.notify_all();
}

}  // namespace engine
