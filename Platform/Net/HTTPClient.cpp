#include <Platform/Net/HTTPClient.h>

#include <Platform/Net/NetLog.h>
#include <Platform/Net/ReachabilityMonitor.h>

#include <asio/associated_cancellation_slot.hpp>
#include <asio/associated_executor.hpp>
#include <asio/async_result.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>


namespace platform::net {

namespace {

// Transport timeouts guard a live socket, so they run on real time like the socket itself; the
// app's (possibly virtual) clock must not expire a transfer whose bytes are still moving.
using RealClock = std::chrono::steady_clock;

using Completion = UniqueFunction<void(std::exception_ptr)>;

void initCurlOnce() {
  static const bool done = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)done;
}

bool isRedirectStatus(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::string trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return std::string(s);
}

long toMilliseconds(Nanoseconds d) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
  return static_cast<long>(std::clamp<std::int64_t>(ms, 1, std::int64_t{1} << 30));
}

// Progress of a download, handed to the caller's executor with at most one post in flight.
struct ProgressState {
  DownloadProgress callback;
  Executor executor;
  std::atomic<std::int64_t> received{0};
  std::atomic<std::int64_t> expected{-1};
  std::atomic<bool> posted{false};
};

// One request/response exchange. Built by the calling task; once handed to the engine it is touched
// only under the engine's mutex until its completion runs, which hands it back to the task.
struct Transfer {
  ~Transfer() { discardFile(); }

  // Request.
  std::string url;
  std::string method;
  std::vector<std::string> headerLines;
  BodySource source;
  bool hasBody = false;
  std::optional<std::size_t> bodyLength;
  std::string userAgent;
  Nanoseconds idleTimeout{};
  Nanoseconds resourceTimeout{};
  std::size_t maxBody = 0;
  std::filesystem::path destination;  // empty: the body stays in memory
  std::shared_ptr<ProgressState> progress;
  // Its body comes from the caller's source or goes to a file: only the transfer thread drives it.
  bool pinnedToThread = false;

  // Engine state.
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  RealClock::time_point lastActivity;
  char errorText[CURL_ERROR_SIZE] = {};

  // Response.
  int status = 0;
  HTTPHeaders headers;
  bool headersDone = false;
  bool toFile = false;
  bool discardBody = false;
  std::string body;
  int fd = -1;
  std::filesystem::path tempPath;
  bool committed = false;
  bool aborted = false;
  std::exception_ptr failure;  // why a callback aborted the transfer

  std::mutex mutex;
  Completion completion;

  Completion takeCompletion() {
    std::lock_guard lock(mutex);
    return std::move(completion);
  }

  void discardFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (!tempPath.empty() && !committed) {
      std::error_code ec;
      std::filesystem::remove(tempPath, ec);
    }
    tempPath.clear();
  }

  // Decides where the body goes once the head of the final response is known.
  bool beginBody() {
    headersDone = true;
    discardBody = isRedirectStatus(status) && headers.contains("Location");
    if (discardBody || destination.empty() || status < 200 || status >= 300) return true;
    toFile = true;
    auto pattern = (destination.parent_path() / ("." + destination.filename().string() + ".download-XXXXXX")).string();
    fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      failure = std::make_exception_ptr(
          URLError(URLError::CannotCreateFile, fmt::format("cannot create the download file: {}", std::strerror(errno))));
      return false;
    }
    tempPath = pattern;
    if (progress) {
      if (auto length = headers.value("Content-Length")) {
        try {
          progress->expected = std::stoll(*length);
        } catch (const std::exception&) {
          // Not a number: the total stays unknown.
        }
      }
    }
    return true;
  }

  bool writeToFile(const char* data, std::size_t size) {
    while (size > 0) {
      const auto n = ::write(fd, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        failure = std::make_exception_ptr(
            URLError(URLError::CannotWriteToFile, fmt::format("cannot write the download file: {}", std::strerror(errno))));
        return false;
      }
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
};

// MARK: - curl callbacks (engine thread)

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t.lastActivity = RealClock::now();
  std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    // A new response head (after a 1xx, say): start over.
    t.status = 0;
    t.headers = HTTPHeaders();
    t.headersDone = false;
    const auto space = line.find(' ');
    if (space != std::string_view::npos) {
      try {
        t.status = std::stoi(std::string(line.substr(space + 1, 3)));
      } catch (const std::exception&) {
        t.status = 0;
      }
    }
    return n;
  }
  if (line == "\r\n" || line == "\n") {
    if (t.status >= 200 && !t.beginBody()) return 0;
    return n;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  try {
    t.headers.add(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
  } catch (const std::invalid_argument&) {
    // A field that is not well-formed is skipped, as the phone's loader does.
  }
  return n;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  t.lastActivity = RealClock::now();
  if (!t.headersDone && t.status >= 200 && !t.beginBody()) return 0;
  if (t.discardBody) return n;
  if (t.toFile) {
    if (!t.writeToFile(data, n)) return 0;
    if (t.progress) {
      t.progress->received += static_cast<std::int64_t>(n);
      if (!t.progress->posted.exchange(true)) {
        post(t.progress->executor, [p = t.progress] {
          p->posted = false;
          const auto expected = p->expected.load();
          p->callback(p->received.load(), expected >= 0 ? std::optional<std::int64_t>(expected) : std::nullopt);
        });
      }
    }
    return n;
  }
  if (t.body.size() + n > t.maxBody) {
    t.failure = std::make_exception_ptr(URLError(
        URLError::DataLengthExceedsMaximum, fmt::format("response body exceeds the limit of {} bytes", t.maxBody)));
    return 0;
  }
  t.body.append(data, n);
  return n;
}

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  t.lastActivity = RealClock::now();
  try {
    return t.source(std::span<char>(buffer, size * count));
  } catch (...) {
    t.failure = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
}

URLError mapCurlError(CURLcode code, const Transfer& t) {
  const std::string detail = t.errorText[0] ? std::string(t.errorText) : std::string(curl_easy_strerror(code));
  const auto message = [&](std::string_view what) { return fmt::format("{} ({})", what, detail); };
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return URLError(URLError::TimedOut, message("the request timed out"));
    case CURLE_COULDNT_RESOLVE_HOST:
      return URLError(URLError::CannotFindHost, message("cannot find the host"));
    case CURLE_COULDNT_CONNECT:
      return URLError(URLError::CannotConnectToHost, message("cannot connect to the host"));
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
      return URLError(URLError::NetworkConnectionLost, message("the network connection was lost"));
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
      return URLError(URLError::BadServerResponse, message("bad server response"));
    case CURLE_URL_MALFORMAT:
      return URLError(URLError::BadURL, message("bad URL"));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return URLError(URLError::SecureConnectionFailed, message("a secure connection could not be made"));
    default:
      return URLError(URLError::NetworkConnectionLost, message("transfer failed"));
  }
}

// MARK: - Engine

// A transfer that finished (or was ended) and the error it ends with; its completion is run once
// the engine's mutex has been released, since a completion can free the coroutine that waits.
struct FinishedTransfer {
  std::shared_ptr<Transfer> transfer;
  std::exception_ptr error;
};

void completeTransfers(std::vector<FinishedTransfer>& finished) {
  for (auto& f : finished)
    if (auto c = f.transfer->takeCompletion()) c(f.error);
  finished.clear();
}

std::exception_ptr clientDestroyedError() {
  return std::make_exception_ptr(URLError(URLError::Cancelled, "the client was destroyed"));
}

// Drives every transfer of one client over one curl multi handle, whose connection cache is the
// client's pool. The multi handle is touched only under the engine's mutex, by whichever thread
// holds it: the transfer thread, which sleeps in epoll on the transfers' sockets (curl's socket
// interface) and on curl's timer and finishes what completes, or a caller that starts its own
// request and sends it at once, so a small request costs no wake-up of the transfer thread on its
// way out. The thread is woken only when a caller's request needs it sooner than it planned to
// wake, and for transfers whose bodies come from the caller's source or go to a file: those are
// driven by the transfer thread alone, as is every transfer while one of them runs.
//
// The thread holds the engine until it has stopped, so an engine whose last other holder lets go
// on the engine thread itself (a caller's coroutine dropped there) is not freed under its loop.
class Engine {
 public:
  static std::shared_ptr<Engine> make(int maxConnectionsPerHost) {
    auto engine = std::make_shared<Engine>(maxConnectionsPerHost);
    engine->thread_ = std::thread([engine] { engine->run(); });
    return engine;
  }

  explicit Engine(int maxConnectionsPerHost) {
    initCurlOnce();
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (epoll_ < 0 || wake_ < 0) {
      const int error = errno;
      closeDescriptors();
      throw std::system_error(error, std::generic_category(), "cannot set up the HTTP client's transfer thread");
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(std::max(1, maxConnectionsPerHost)));
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &Engine::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &Engine::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  }

  ~Engine() {
    shutdown();
    for (auto* easy : spare_) curl_easy_cleanup(easy);
    // Cleaning up the multi handle closes its pooled connections, telling onSocket.
    curl_multi_cleanup(multi_);
    closeDescriptors();
  }

  // Stops the engine thread and ends every transfer still in it as cancelled; a transfer added
  // afterwards is cancelled at once. Once this returns, no curl callback runs any more and every
  // caller's completion has been handed to its executor. Called by the client's destructor, so
  // requests in flight never outlive the client they were made on.
  void shutdown() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stopping_ = true;
    }
    wake();
    if (thread_.get_id() == std::this_thread::get_id()) {
      // The last holder let go inside a completion on the engine thread: it cannot join itself,
      // and the loop returns as soon as this call unwinds.
      thread_.detach();
    } else {
      thread_.join();
    }
    std::vector<FinishedTransfer> cancelled;
    {
      std::lock_guard lock(mutex_);
      for (auto& [easy, t] : active_) {
        curl_multi_remove_handle(multi_, easy);
        release(*t);
        t->discardFile();
        cancelled.push_back(FinishedTransfer{t, clientDestroyedError()});
      }
      active_.clear();
    }
    completeTransfers(cancelled);
  }

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Starts `t`; on the calling thread when nothing ties the engine to its own thread.
  void add(const std::shared_ptr<Transfer>& t) {
    std::vector<FinishedTransfer> finished;
    bool wakeThread = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        finished.push_back(FinishedTransfer{t, clientDestroyedError()});
      } else if (!t->aborted) {
        start(t);
        if (!t->pinnedToThread && pinnedActive_ == 0) {
          int running = 0;
          curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
          collectFinished(finished);
        }
        wakeThread = std::min(curlDeadline_, t->lastActivity + t->idleTimeout) < sleepingUntil_;
      }
    }
    if (wakeThread) wake();
    completeTransfers(finished);
  }

  // Ends `t` as cancelled, whether it has started, not yet, or already ended (then its completion
  // has run and nothing happens).
  void abort(const std::shared_ptr<Transfer>& t) {
    std::vector<FinishedTransfer> finished;
    {
      std::lock_guard lock(mutex_);
      t->aborted = true;
      auto it = t->easy ? active_.find(t->easy) : active_.end();
      if (it != active_.end() && it->second == t) {
        curl_multi_remove_handle(multi_, t->easy);
        active_.erase(it);
        release(*t);
        t->discardFile();
      }
      finished.push_back(FinishedTransfer{t, std::make_exception_ptr(CancellationError())});
    }
    completeTransfers(finished);
  }

 private:
  using Deadline = RealClock::time_point;

  void run() {
    std::vector<FinishedTransfer> finished;
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      const auto now = RealClock::now();
      // Idle transfers are looked at once a second at least.
      const Deadline until = std::min({curlDeadline_, nextIdleDeadline(), now + std::chrono::seconds(1)});
      sleepingUntil_ = until;
      lock.unlock();
      const auto waitMs = until <= now ? 0 : std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
      std::array<epoll_event, 16> events{};
      const int ready = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), static_cast<int>(waitMs));
      lock.lock();
      sleepingUntil_ = Deadline::min();  // awake: nobody needs to wake it
      if (stopping_) break;
      int running = 0;
      for (int i = 0; i < ready; ++i) {
        const int fd = events[static_cast<std::size_t>(i)].data.fd;
        const auto what = events[static_cast<std::size_t>(i)].events;
        if (fd == wake_) {
          std::uint64_t count = 0;
          while (::read(wake_, &count, sizeof count) > 0) {
          }
          continue;
        }
        int flags = 0;
        if (what & EPOLLIN) flags |= CURL_CSELECT_IN;
        if (what & EPOLLOUT) flags |= CURL_CSELECT_OUT;
        if (what & (EPOLLERR | EPOLLHUP)) flags |= CURL_CSELECT_ERR;
        curl_multi_socket_action(multi_, fd, flags, &running);
      }
      if (curlDeadline_ <= RealClock::now()) curl_multi_socket_action(multi_, CURL_SOCKET_TIMEOUT, 0, &running);
      collectFinished(finished);
      expireIdle(finished);
      if (!finished.empty()) {
        lock.unlock();
        completeTransfers(finished);
        lock.lock();
      }
    }
  }

  void wake() {
    const std::uint64_t one = 1;
    while (::write(wake_, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }

  void closeDescriptors() {
    if (epoll_ >= 0) ::close(epoll_);
    if (wake_ >= 0) ::close(wake_);
    epoll_ = wake_ = -1;
  }

  // curl's socket interface: which sockets to watch for what, and when to call it back without
  // socket activity. Called inside curl calls, so under the mutex.
  static int onSocket(CURL*, curl_socket_t socket, int what, void* user, void* known) {
    auto& self = *static_cast<Engine*>(user);
    if (what == CURL_POLL_REMOVE) {
      ::epoll_ctl(self.epoll_, EPOLL_CTL_DEL, socket, nullptr);
      curl_multi_assign(self.multi_, socket, nullptr);
      return 0;
    }
    epoll_event event{};
    event.data.fd = socket;
    if (what & CURL_POLL_IN) event.events |= EPOLLIN;
    if (what & CURL_POLL_OUT) event.events |= EPOLLOUT;
    // A socket number curl reuses may still be registered (or already gone): try the other way.
    if (known == nullptr) {
      if (::epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &event) != 0 && errno == EEXIST)
        ::epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &event);
      curl_multi_assign(self.multi_, socket, &self);
    } else if (::epoll_ctl(self.epoll_, EPOLL_CTL_MOD, socket, &event) != 0 && errno == ENOENT) {
      ::epoll_ctl(self.epoll_, EPOLL_CTL_ADD, socket, &event);
    }
    return 0;
  }

  static int onTimer(CURLM*, long timeoutMs, void* user) {
    auto& self = *static_cast<Engine*>(user);
    self.curlDeadline_ = timeoutMs < 0 ? Deadline::max() : RealClock::now() + std::chrono::milliseconds(timeoutMs);
    return 0;
  }

  void collectFinished(std::vector<FinishedTransfer>& finished) {
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      auto it = active_.find(msg->easy_handle);
      if (it == active_.end()) continue;
      auto t = it->second;
      const CURLcode code = msg->data.result;
      finished.push_back(FinishedTransfer{t, finish(*t, code)});
    }
  }

  Deadline nextIdleDeadline() const {
    Deadline next = Deadline::max();
    for (const auto& [easy, t] : active_) next = std::min(next, t->lastActivity + t->idleTimeout);
    return next;
  }

  // Fails the transfers that moved no byte for their idle timeout.
  void expireIdle(std::vector<FinishedTransfer>& finished) {
    const auto now = RealClock::now();
    std::vector<std::shared_ptr<Transfer>> expired;
    for (auto& [easy, t] : active_)
      if (t->lastActivity + t->idleTimeout <= now) expired.push_back(t);
    for (auto& t : expired) {
      curl_multi_remove_handle(multi_, t->easy);
      active_.erase(t->easy);
      release(*t);
      t->discardFile();
      finished.push_back(FinishedTransfer{
          t, std::make_exception_ptr(URLError(URLError::TimedOut, "the request timed out (no data within its timeout interval)"))});
    }
  }

  void start(const std::shared_ptr<Transfer>& t) {
    CURL* easy = nullptr;
    if (!spare_.empty()) {
      easy = spare_.back();
      spare_.pop_back();
      curl_easy_reset(easy);
    } else {
      easy = curl_easy_init();
    }
    t->easy = easy;
    t->lastActivity = RealClock::now();
    for (const auto& line : t->headerLines) t->headerList = curl_slist_append(t->headerList, line.c_str());

    curl_easy_setopt(easy, CURLOPT_URL, t->url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, toMilliseconds(t->idleTimeout));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, toMilliseconds(t->resourceTimeout));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headerList);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, t->userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    if (t->method == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (t->hasBody) {
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_READFUNCTION, &onRead);
      curl_easy_setopt(easy, CURLOPT_READDATA, t.get());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                       t->bodyLength ? static_cast<curl_off_t>(*t->bodyLength) : curl_off_t{-1});
      if (t->method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t->method.c_str());
    } else if (t->method == "GET") {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t->method.c_str());
    }
    active_.emplace(easy, t);
    if (t->pinnedToThread) ++pinnedActive_;
    curl_multi_add_handle(multi_, easy);
  }

  // Takes a transfer that curl reports done out of the multi handle; returns the error it ends with.
  std::exception_ptr finish(Transfer& t, CURLcode code) {
    curl_multi_remove_handle(multi_, t.easy);
    active_.erase(t.easy);
    std::exception_ptr error = t.failure;
    if (!error && code != CURLE_OK) error = std::make_exception_ptr(mapCurlError(code, t));
    if (!error && t.status == 0)
      error = std::make_exception_ptr(URLError(URLError::BadServerResponse, "the response had no HTTP status"));
    release(t);
    if (!error && t.toFile) {
      if (::fsync(t.fd) != 0 || ::close(t.fd) != 0) {
        error = std::make_exception_ptr(URLError(URLError::CannotWriteToFile,
                                                 fmt::format("cannot write the download file: {}", std::strerror(errno))));
      }
      t.fd = -1;
    }
    if (error) t.discardFile();
    return error;
  }

  // Gives the easy handle back for the next transfer; the connection stays in the multi's pool.
  void release(Transfer& t) {
    if (t.easy) {
      if (t.pinnedToThread) --pinnedActive_;
      if (spare_.size() < 16)
        spare_.push_back(t.easy);
      else
        curl_easy_cleanup(t.easy);
    }
    t.easy = nullptr;
    if (t.headerList) curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
  }

  CURLM* multi_ = nullptr;
  int epoll_ = -1;
  int wake_ = -1;  // an eventfd in the epoll set
  std::thread thread_;
  std::mutex mutex_;
  // Guarded by mutex_.
  bool stopping_ = false;
  Deadline curlDeadline_ = Deadline::max();  // when curl wants to be called without socket activity
  Deadline sleepingUntil_ = Deadline::min();  // when the sleeping thread wakes; min while it is awake
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;
  int pinnedActive_ = 0;  // active transfers that only the transfer thread may drive
  std::vector<CURL*> spare_;
};

// Awaits one transfer on the engine; cancelling the awaiting task aborts it.
Task<void> runTransfer(std::shared_ptr<Engine> engine, std::shared_ptr<Transfer> transfer) {
  auto initiation = [engine, transfer](auto handler) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto executor = asio::get_associated_executor(handler);
    {
      std::lock_guard lock(transfer->mutex);
      transfer->completion = [h = std::move(handler), executor](std::exception_ptr error) mutable {
        asio::post(executor, [h = std::move(h), error]() mutable { h(error); });
      };
    }
    if (slot.is_connected()) {
      slot.assign([weak = std::weak_ptr<Engine>(engine), transfer](asio::cancellation_type) {
        if (auto e = weak.lock()) e->abort(transfer);
      });
    }
    engine->add(transfer);
  };
  co_await asio::async_initiate<decltype(asio::use_awaitable), void(std::exception_ptr)>(std::move(initiation),
                                                                                         asio::use_awaitable);
}

bool isReservedHeader(std::string_view name) {
  return HTTPHeaders::namesEqual(name, "Content-Length") || HTTPHeaders::namesEqual(name, "Transfer-Encoding");
}

// The request after a redirect, or nullopt when `response` is final.
std::optional<URLRequest> redirected(const URLRequest& request, const Response& response) {
  const int status = response.response.statusCode;
  if (!isRedirectStatus(status)) return std::nullopt;
  auto location = response.response.headers.value("Location");
  if (!location) return std::nullopt;
  const bool keepsMethod = status == 307 || status == 308;
  // A streamed body was read once and cannot be sent again.
  if (keepsMethod && request.bodySource) return std::nullopt;
  auto next = request.url.resolve(*location);
  if (!next) throw URLError(URLError::BadURL, "a redirect pointed to a malformed URL");
  if (!next->isHTTP()) throw URLError(URLError::UnsupportedURL, "a redirect pointed to an unsupported scheme");
  URLRequest out = request;
  out.url = *next;
  const bool toGet = (status == 303 && request.method != "HEAD") ||
                     ((status == 301 || status == 302) && request.method == "POST");
  if (toGet) {
    out.method = "GET";
    out.body.clear();
    out.bodySource = nullptr;
    out.bodyLength.reset();
    out.headers.remove("Content-Type");
  }
  if (next->host() != request.url.host() || next->effectivePort() != request.url.effectivePort() ||
      next->scheme() != request.url.scheme()) {
    for (const auto& [name, value] : request.headers.fields())
      if (HTTPHeaders::isSensitive(name)) out.headers.remove(name);
  }
  return out;
}

bool hasInvalidTopLevelDomain(const std::string& host) { return host == "invalid" || host.ends_with(".invalid"); }

}  // namespace

struct HTTPClient::Impl {
  explicit Impl(HTTPClientConfiguration c)
      : config(std::move(c)), engine(Engine::make(config.maxConnectionsPerHost)) {}

  std::shared_ptr<Transfer> makeTransfer(const URLRequest& request, const std::filesystem::path& destination,
                                         Nanoseconds resourceLeft) const {
    auto t = std::make_shared<Transfer>();
    const auto& u = request.url;
    t->url = u.string().substr(0, u.string().size() - (u.percentEncodedFragment() ? u.percentEncodedFragment()->size() + 1 : 0));
    t->method = request.method;
    t->idleTimeout = request.timeoutInterval.value_or(config.timeoutIntervalForRequest);
    t->resourceTimeout = resourceLeft;
    t->maxBody = config.maxBodySize;
    t->destination = destination;
    t->pinnedToThread = static_cast<bool>(request.bodySource) || !destination.empty();
    t->userAgent = config.userAgent;
    if (request.bodySource) {
      t->hasBody = true;
      t->source = request.bodySource;
      t->bodyLength = request.bodyLength;
    } else if (!request.body.empty() || request.method == "POST" || request.method == "PUT" ||
               request.method == "PATCH") {
      t->hasBody = true;
      auto bytes = std::make_shared<std::string>(request.body);
      auto offset = std::make_shared<std::size_t>(0);
      t->source = [bytes, offset](std::span<char> buffer) {
        const auto n = std::min(buffer.size(), bytes->size() - *offset);
        std::memcpy(buffer.data(), bytes->data() + *offset, n);
        *offset += n;
        return n;
      };
      t->bodyLength = bytes->size();
    }
    for (const auto& [name, value] : config.additionalHeaders.fields())
      if (!request.headers.contains(name) && !isReservedHeader(name)) t->headerLines.push_back(name + ": " + value);
    for (const auto& [name, value] : request.headers.fields()) {
      if (isReservedHeader(name)) continue;
      // "Name;" is curl's way to send a field with an empty value ("Name:" would remove it).
      t->headerLines.push_back(value.empty() ? name + ";" : name + ": " + value);
    }
    // No "Expect: 100-continue" round trip; no default form Content-Type on bodies without one.
    t->headerLines.emplace_back("Expect:");
    if (t->hasBody && !request.headers.contains("Content-Type") && !config.additionalHeaders.contains("Content-Type"))
      t->headerLines.emplace_back("Content-Type:");
    if (t->hasBody && !t->bodyLength) t->headerLines.emplace_back("Transfer-Encoding: chunked");
    return t;
  }

  void checkReachable(const URL& url) const {
    if (!config.reachability || config.reachability->isReachable()) return;
    if (url.isLoopback() && !config.reachability->forcedStatus()) return;
    throw URLError(URLError::NotConnectedToInternet, "the network is not reachable");
  }

  HTTPClientConfiguration config;
  std::shared_ptr<Engine> engine;
};

namespace {

Task<Response> perform(std::shared_ptr<HTTPClient::Impl> impl, URLRequest request, std::filesystem::path destination,
                       DownloadProgress progress) {
  if (!request.url.isHTTP()) {
    throw URLError(request.url.scheme().empty() ? URLError::BadURL : URLError::UnsupportedURL,
                   "only http and https URLs can be loaded");
  }
  std::shared_ptr<ProgressState> progressState;
  if (progress) {
    progressState = std::make_shared<ProgressState>();
    progressState->callback = std::move(progress);
    progressState->executor = co_await asio::this_coro::executor;
  }
  const auto resourceDeadline = RealClock::now() + impl->config.timeoutIntervalForResource;
  for (int redirects = 0;; ++redirects) {
    impl->checkReachable(request.url);
    // Names under .invalid never resolve (RFC 6761); answer at once rather than asking DNS.
    if (hasInvalidTopLevelDomain(request.url.host()))
      throw URLError(URLError::CannotFindHost, fmt::format("cannot find host {}", request.url.host()));
    const auto left = resourceDeadline - RealClock::now();
    if (left <= Nanoseconds::zero()) throw URLError(URLError::TimedOut, "the resource timeout ran out");
    auto transfer = impl->makeTransfer(request, destination, left);
    transfer->progress = progressState;
    co_await runTransfer(impl->engine, transfer);

    Response response{HTTPURLResponse{transfer->status, std::move(transfer->headers), request.url},
                      std::move(transfer->body)};
    netLog().debug("{} {} -> {} ({} bytes)", request.method, request.url.redacted(), response.response.statusCode,
                   response.body.size());
    auto next = redirected(request, response);
    if (!next) {
      if (transfer->toFile) {
        std::error_code ec;
        std::filesystem::rename(transfer->tempPath, destination, ec);
        if (ec) {
          throw URLError(URLError::CannotWriteToFile,
                         fmt::format("cannot move the download into place: {}", ec.message()));
        }
        transfer->committed = true;
        // The rename itself must survive a crash.
        const int dir = ::open(destination.parent_path().empty() ? "." : destination.parent_path().c_str(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
          ::fsync(dir);
          ::close(dir);
        }
      }
      co_return response;
    }
    if (redirects >= impl->config.maxRedirects)
      throw URLError(URLError::HTTPTooManyRedirects, fmt::format("more than {} redirects", impl->config.maxRedirects));
    request = std::move(*next);
  }
}

Task<void> runDataTask(std::shared_ptr<HTTPClient::Impl> impl, URLRequest request,
                       HTTPClient::DataTaskCompletion completion) {
  std::optional<Response> response;
  std::optional<URLError> error;
  std::filesystem::path noFile;
  DownloadProgress noProgress;
  try {
    response = co_await perform(std::move(impl), std::move(request), std::move(noFile), std::move(noProgress));
  } catch (const URLError& e) {
    error = e;
  } catch (const std::exception& e) {
    if (isCancellation(e))
      error = URLError(URLError::Cancelled, "cancelled");
    else
      error = URLError(URLError::NetworkConnectionLost, e.what());
  }
  completion(std::move(response), std::move(error));
}

}  // namespace

HTTPClient::HTTPClient(HTTPClientConfiguration configuration)
    : impl_(std::make_shared<Impl>(std::move(configuration))) {}

HTTPClient::~HTTPClient() { impl_->engine->shutdown(); }

HTTPClient& HTTPClient::shared() {
  // The pool that its callers' tasks run on exists before the client, so at exit it is destroyed
  // after it: the client's destruction ends its transfers as cancelled, and those completions
  // are posted to that pool.
  (void)ioPool();
  static HTTPClient client([] {
    HTTPClientConfiguration c;
    c.reachability = ReachabilityMonitor::sharedPointer();
    return c;
  }());
  return client;
}

const HTTPClientConfiguration& HTTPClient::configuration() const { return impl_->config; }

Task<Response> HTTPClient::data(URLRequest request) {
  return perform(impl_, std::move(request), std::filesystem::path(), DownloadProgress());
}

Task<Response> HTTPClient::download(URLRequest request, std::filesystem::path destination, DownloadProgress progress) {
  return perform(impl_, std::move(request), std::move(destination), std::move(progress));
}

Task<Response> HTTPClient::upload(URLRequest request, BodySource source, std::optional<std::size_t> length) {
  request.bodySource = std::move(source);
  request.bodyLength = length;
  return perform(impl_, std::move(request), std::filesystem::path(), DownloadProgress());
}

DataTask HTTPClient::dataTask(URLRequest request, DataTaskCompletion completion, Executor completionExecutor) {
  return DataTask(spawn(completionExecutor, runDataTask(impl_, std::move(request), std::move(completion))));
}

}  // namespace platform::net
