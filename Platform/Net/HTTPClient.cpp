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
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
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
// only by the thread driving the engine until it has ended, which hands it back to the task: through
// its completion, or, for a transfer its own caller drives (or one that ended before its caller
// began to wait), through `ended` and `result`.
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
  std::exception_ptr failure;  // why a callback aborted the transfer

  std::mutex mutex;
  Completion completion;      // guarded by mutex
  bool ended = false;         // guarded by mutex
  std::exception_ptr result;  // guarded by mutex: how it ended when no completion was waiting

  // Ends the transfer once: hands `error` (null for success) to the waiting completion, or keeps
  // it for the caller that waits later (or drives the transfer itself). A second end is ignored.
  void complete(std::exception_ptr error) {
    Completion c;
    {
      std::lock_guard lock(mutex);
      if (ended) return;
      ended = true;
      c = std::move(completion);
      if (!c) result = error;
    }
    if (c) c(std::move(error));
  }

  bool hasEnded() {
    std::lock_guard lock(mutex);
    return ended;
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
      failure = std::make_exception_ptr(URLError(
          URLError::CannotCreateFile, fmt::format("cannot create the download file: {}", std::strerror(errno))));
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
        failure = std::make_exception_ptr(URLError(
            URLError::CannotWriteToFile, fmt::format("cannot write the download file: {}", std::strerror(errno))));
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

// How long a caller on the I/O pool may drive its own transfer before it hands it to the engine
// thread and waits like any other caller. Small answers over a near link come well within it; a
// slow one costs the pool thread no more than this.
constexpr auto kInlineWindow = std::chrono::milliseconds(2);

// Drives every transfer of one client over one curl multi handle whose connection cache is the
// client's pool. One thread at a time drives it (holds `driving_`): the engine's own thread, or a
// caller on the I/O pool that runs its own transfer while nothing else is in flight (see
// `runHere`), which spares the two hand-overs between threads that a small request would cost
// otherwise. Other threads talk to whichever drives through `add` and `abort`.
//
// The thread starts with the first command it must drive, not with the client: a client made at
// start-up and used later (or never) costs no thread until then. It holds the engine until it has
// stopped, so an engine whose last other holder lets go on the engine thread itself (a caller's
// coroutine dropped there) is not freed under its loop.
class Engine : public std::enable_shared_from_this<Engine> {
 public:
  static std::shared_ptr<Engine> make(int maxConnectionsPerHost) {
    return std::make_shared<Engine>(maxConnectionsPerHost);
  }

  explicit Engine(int maxConnectionsPerHost) {
    initCurlOnce();
    multi_ = curl_multi_init();
    curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(std::max(1, maxConnectionsPerHost)));
  }

  ~Engine() {
    shutdown();
    for (auto* easy : spare_) curl_easy_cleanup(easy);
    curl_multi_cleanup(multi_);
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
    curl_multi_wakeup(multi_);
    turn_.notify_all();
    // `thread_` is only set before `stopping_`, under the lock: it is settled by now.
    if (!thread_.joinable()) {
      // Never started: no command ever came.
    } else if (thread_.get_id() == std::this_thread::get_id()) {
      // The last holder let go inside a completion on the engine thread: it cannot join itself,
      // and the loop returns as soon as this call unwinds.
      thread_.detach();
    } else {
      thread_.join();
    }
    if (tDriving != this) {
      // A caller driving its own transfer sees the stop at its loop's next turn and lets go.
      std::unique_lock lock(mutex_);
      released_.wait(lock, [&] { return !driving_; });
    }
    const auto cancelled = [] {
      return std::make_exception_ptr(URLError(URLError::Cancelled, "the client was destroyed"));
    };
    for (auto& [easy, t] : active_) {
      curl_multi_remove_handle(multi_, easy);
      release(*t);
      t->discardFile();
      t->complete(cancelled());
    }
    active_.clear();
    std::vector<std::pair<Command, std::shared_ptr<Transfer>>> pending;
    {
      std::lock_guard lock(mutex_);
      pending.swap(pending_);
    }
    for (auto& [cmd, t] : pending) t->complete(cancelled());
  }

  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  void add(std::shared_ptr<Transfer> t) { command(Command::Add, std::move(t)); }
  void abort(std::shared_ptr<Transfer> t) { command(Command::Abort, std::move(t)); }

  enum class Inline {
    NotTaken,   // another thread drives the engine, or has work for it: wait as usual
    Ended,      // the transfer ended here: its result is in `t.result`
    HandedOff,  // it is still running and now belongs to the engine thread: wait for its end
  };

  // Drives `t` on the calling thread when no other transfer is in flight, for at most
  // kInlineWindow. Meant for a caller on the I/O pool, whose thread is there to block on I/O.
  Inline runHere(const std::shared_ptr<Transfer>& t) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_ || driving_ || handoff_ || !pending_.empty()) return Inline::NotTaken;
      driving_ = true;
    }
    start(t);
    drive(t.get(), RealClock::now() + kInlineWindow);
    return t->hasEnded() ? Inline::Ended : Inline::HandedOff;
  }

 private:
  enum class Command { Add, Abort };

  // The engine this thread drives, if any: a stop asked from inside a completion it runs must
  // not wait for itself to let go.
  static thread_local Engine* tDriving;

  void command(Command c, std::shared_ptr<Transfer> t) {
    bool sleeping = false;
    {
      std::lock_guard lock(mutex_);
      if (!stopping_) {
        pending_.emplace_back(c, std::move(t));
        t = nullptr;
        if (driving_) {
          sleeping = polling_;
        } else {
          startThread();
          turn_.notify_one();
        }
      }
    }
    if (!t) {
      // A driver that is not polling looks at the commands before it polls again.
      if (sleeping) curl_multi_wakeup(multi_);
      return;
    }
    t->complete(std::make_exception_ptr(URLError(URLError::Cancelled, "the client was destroyed")));
  }

  // Under mutex_.
  void startThread() {
    if (!thread_.joinable()) thread_ = std::thread([self = shared_from_this()] { self->run(); });
  }

  void run() {
    ::pthread_setname_np(::pthread_self(), kEngineThreadName);
    std::unique_lock lock(mutex_);
    for (;;) {
      turn_.wait(lock, [&] { return stopping_ || (!driving_ && (handoff_ || !pending_.empty())); });
      if (stopping_) return;
      driving_ = true;
      handoff_ = false;
      lock.unlock();
      drive(nullptr, {});
      lock.lock();
    }
  }

  // Lets go of the engine (under mutex_): the engine thread takes over what is still in flight
  // or asked for.
  void letGo() {
    driving_ = false;
    if (stopping_) {
      released_.notify_all();
    } else if (!active_.empty() || !pending_.empty()) {
      handoff_ = !active_.empty();
      startThread();
      turn_.notify_one();
    }
  }

  // Drives the transfers until `mine` has ended or `until` has passed (a caller's own transfer),
  // or until nothing is in flight or asked for (the engine thread), or the engine stops. Holds
  // `driving_` on entry and has let go on return.
  void drive(Transfer* mine, RealClock::time_point until) {
    tDriving = this;
    for (;;) {
      std::vector<std::pair<Command, std::shared_ptr<Transfer>>> commands;
      {
        std::lock_guard lock(mutex_);
        if (stopping_) break;
        commands.swap(pending_);
      }
      for (auto& [c, t] : commands) {
        if (c == Command::Add)
          start(std::move(t));
        else
          cancel(*t);
      }
      int running = 0;
      curl_multi_perform(multi_, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = active_.find(msg->easy_handle);
        if (it == active_.end()) continue;
        auto t = it->second;
        const CURLcode code = msg->data.result;
        finish(t, code);
      }
      long wait = expireIdle();
      if (mine != nullptr) {
        const auto now = RealClock::now();
        if (mine->hasEnded() || now >= until) break;
        wait = std::min<long>(wait,
                              static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(until - now).count()));
      } else if (active_.empty()) {
        std::lock_guard lock(mutex_);
        if (pending_.empty() || stopping_) break;
        continue;
      }
      long curlWait = -1;
      curl_multi_timeout(multi_, &curlWait);
      long waitMs = curlWait < 0 ? 1000 : std::min<long>(curlWait, 1000);
      waitMs = std::min<long>(waitMs, wait);
      if (waitMs > 0) {
        {
          std::lock_guard lock(mutex_);
          if (!pending_.empty() || stopping_) continue;
          polling_ = true;
        }
        curl_multi_poll(multi_, nullptr, 0, static_cast<int>(waitMs), nullptr);
        std::lock_guard lock(mutex_);
        polling_ = false;
      }
    }
    tDriving = nullptr;
    std::lock_guard lock(mutex_);
    letGo();
  }

  // Fails the transfers that moved no byte for their idle timeout; returns the milliseconds
  // until the next one could expire.
  long expireIdle() {
    const auto now = RealClock::now();
    long next = 1000;
    std::vector<std::shared_ptr<Transfer>> expired;
    for (auto& [easy, t] : active_) {
      const auto deadline = t->lastActivity + t->idleTimeout;
      if (deadline <= now) {
        expired.push_back(t);
      } else {
        next = std::min<long>(next,
                              static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count()));
      }
    }
    for (auto& t : expired) {
      curl_multi_remove_handle(multi_, t->easy);
      active_.erase(t->easy);
      release(*t);
      t->discardFile();
      t->complete(std::make_exception_ptr(
          URLError(URLError::TimedOut, "the request timed out (no data within its timeout interval)")));
    }
    return next;
  }

  void start(std::shared_ptr<Transfer> t) {
    // Cancelled before it was started: nobody waits for it any more.
    if (t->hasEnded()) return;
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
    curl_multi_add_handle(multi_, easy);
  }

  void cancel(Transfer& t) {
    auto it = active_.find(t.easy);
    if (t.easy == nullptr || it == active_.end() || it->second.get() != &t) {
      // Not started yet or already finished: only an unfinished one is ended here.
      t.complete(std::make_exception_ptr(CancellationError()));
      return;
    }
    auto keep = it->second;
    curl_multi_remove_handle(multi_, t.easy);
    active_.erase(it);
    release(t);
    t.discardFile();
    t.complete(std::make_exception_ptr(CancellationError()));
  }

  void finish(const std::shared_ptr<Transfer>& t, CURLcode code) {
    curl_multi_remove_handle(multi_, t->easy);
    active_.erase(t->easy);
    std::exception_ptr error = t->failure;
    if (!error && code != CURLE_OK) error = std::make_exception_ptr(mapCurlError(code, *t));
    if (!error && t->status == 0)
      error = std::make_exception_ptr(URLError(URLError::BadServerResponse, "the response had no HTTP status"));
    release(*t);
    if (!error && t->toFile) {
      if (::fsync(t->fd) != 0 || ::close(t->fd) != 0) {
        error = std::make_exception_ptr(URLError(
            URLError::CannotWriteToFile, fmt::format("cannot write the download file: {}", std::strerror(errno))));
      }
      t->fd = -1;
    }
    if (error) t->discardFile();
    t->complete(error);
  }

  // Gives the easy handle back for the next transfer; the connection stays in the multi's pool.
  void release(Transfer& t) {
    if (t.easy) {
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
  std::thread thread_;
  std::mutex mutex_;
  bool stopping_ = false;  // guarded by mutex_
  bool polling_ = false;   // guarded by mutex_: in (or about to enter) curl_multi_poll, so a command must wake it
  std::vector<std::pair<Command, std::shared_ptr<Transfer>>> pending_;  // guarded by mutex_
  bool driving_ = false;                                                // guarded by mutex_: a thread drives the engine
  bool handoff_ = false;              // guarded by mutex_: let go with transfers in flight, for the engine thread
  std::condition_variable turn_;      // the engine thread's: work for it, or the stop
  std::condition_variable released_;  // a driver let go after the stop
  std::unordered_map<CURL*, std::shared_ptr<Transfer>> active_;  // the driving thread
  std::vector<CURL*> spare_;                                     // the driving thread
};

thread_local Engine* Engine::tDriving = nullptr;

// Awaits one transfer on the engine (added to it here, or already running in it when `added`);
// cancelling the awaiting task aborts it.
Task<void> runTransfer(std::shared_ptr<Engine> engine, std::shared_ptr<Transfer> transfer, bool added) {
  auto initiation = [engine, transfer, added](auto handler) {
    auto slot = asio::get_associated_cancellation_slot(handler);
    auto executor = asio::get_associated_executor(handler);
    {
      std::lock_guard lock(transfer->mutex);
      if (transfer->ended) {
        // It ended before this began to wait (a transfer handed to the engine thread).
        asio::post(executor, [h = std::move(handler), error = transfer->result]() mutable { h(error); });
        return;
      }
      transfer->completion = [h = std::move(handler), executor](std::exception_ptr error) mutable {
        asio::post(executor, [h = std::move(h), error]() mutable { h(error); });
      };
    }
    if (slot.is_connected()) {
      slot.assign([weak = std::weak_ptr<Engine>(engine), transfer](asio::cancellation_type) {
        if (auto e = weak.lock()) e->abort(transfer);
      });
    }
    if (!added) engine->add(transfer);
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
  explicit Impl(HTTPClientConfiguration c) : config(std::move(c)), engine(Engine::make(config.maxConnectionsPerHost)) {}

  std::shared_ptr<Transfer> makeTransfer(const URLRequest& request, const std::filesystem::path& destination,
                                         Nanoseconds resourceLeft) const {
    auto t = std::make_shared<Transfer>();
    const auto& u = request.url;
    t->url = u.string().substr(
        0, u.string().size() - (u.percentEncodedFragment() ? u.percentEncodedFragment()->size() + 1 : 0));
    t->method = request.method;
    t->idleTimeout = request.timeoutInterval.value_or(config.timeoutIntervalForRequest);
    t->resourceTimeout = resourceLeft;
    t->maxBody = config.maxBodySize;
    t->destination = destination;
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
    // A small in-memory exchange asked on the I/O pool is driven right here when the engine is
    // idle; a download to a file or a streamed upload runs caller callbacks and stays with the
    // engine thread.
    auto ran = Engine::Inline::NotTaken;
    if (destination.empty() && !request.bodySource && isRunningIn(ioPool())) ran = impl->engine->runHere(transfer);
    if (ran == Engine::Inline::Ended) {
      std::exception_ptr error;
      {
        std::lock_guard lock(transfer->mutex);
        error = transfer->result;
      }
      if (error) std::rethrow_exception(error);
    } else {
      co_await runTransfer(impl->engine, transfer, ran == Engine::Inline::HandedOff);
    }

    Response response{HTTPURLResponse{transfer->status, std::move(transfer->headers), request.url},
                      std::move(transfer->body)};
    // The redacted URL is built only when the line is written.
    if (logLevel() <= LogLevel::Debug) {
      netLog().debug("{} {} -> {} ({} bytes)", request.method, request.url.redacted(), response.response.statusCode,
                     response.body.size());
    }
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
  // Never destroyed: tasks still running on the I/O pool while the process's statics go may ask
  // it for one more transfer (a tracker's last send after a quick quit read the destroyed client,
  // about one run in fifty). At exit its engine is only shut down: transfers in flight end as
  // cancelled and a later one is cancelled at once, their completions posted to the pool, which
  // exists before the client and is stopped after it.
  (void)ioPool();
  static HTTPClient* const client = [] {
    HTTPClientConfiguration c;
    c.reachability = ReachabilityMonitor::sharedPointer();
    auto* made = new HTTPClient(std::move(c));
    std::atexit([] { client->impl_->engine->shutdown(); });
    return made;
  }();
  return *client;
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
