#pragma once
// The services' HTTP front end: httplib parses requests and writes answers, but connections are
// accepted, bounded and timed here, so a slow or greedy client cannot hold the server.
//
// - A connection that sends nothing for `silence` is closed, and a whole request (request line,
//   headers and body) must arrive within `requestDeadline`, so a client that trickles one byte a
//   second is cut off like a silent one.
// - At most `workers` connections are served at once and at most `perAddress` of them from one
//   client address; a connection beyond either bound is answered 503 at once, without taking a
//   worker, and drained for a moment before it is closed (closed at once it would be reset, and
//   the reset could destroy the 503).
// - An answer must be read at `minWriteBytesPerSecond` or faster (after the silence allowance),
//   so a slow reader is dropped instead of holding its worker.
// - Bodies are counted as they arrive (Content-Length or chunked alike): the moment one passes
//   `maxBodyBytes` the answer is 413 and the rest is never read into memory.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::services {

struct ConnectionLimits {
  std::chrono::milliseconds silence{3000};
  std::chrono::milliseconds requestDeadline{10000};
  std::size_t workers = 256;
  std::size_t perAddress = 256;
  std::size_t maxBodyBytes = 16 * 1024 * 1024;
  /// An answer must be read at least this fast (after the silence allowance), or the
  /// connection is dropped.
  std::size_t minWriteBytesPerSecond = 1024 * 1024;
};

class GuardedHttpServer : public httplib::Server {
 public:
  /// Handles one request whose body has been read whole (and kept within the limit).
  using BodyHandler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit GuardedHttpServer(ConnectionLimits limits);
  ~GuardedHttpServer() override;

  /// Routes every method to `handler`, reading bodies through the counting reader.
  void route(BodyHandler handler);

  /// Binds 127.0.0.1:`port` (0 picks one); returns the port, or -1 when it cannot be bound.
  int bindLoopback(std::uint16_t port);
  /// Accepts until stop(); call on a thread of its own after bindLoopback().
  void acceptUntilStopped();
  /// Stops accepting, then waits until every connection being served has ended. Idempotent.
  void stopAccepting();

  const ConnectionLimits& limits() const { return limits_; }

 private:
  struct Pending {
    int fd;
    std::string address;
  };

  void workerLoop();
  void serve(const Pending& connection);
  void refuse(int fd);
  void refuserLoop();
  void release(const Pending& connection);

  ConnectionLimits limits_;
  int listenFd_ = -1;
  int wakeFd_ = -1;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  std::map<std::string, std::size_t, std::less<>> perAddress_;
  std::set<int> active_;
  std::size_t open_ = 0;
  std::size_t idle_ = 0;  // workers waiting for a connection
  bool stopping_ = false;
  std::vector<std::thread> workers_;

  // Refused connections, drained for a moment before they are closed.
  struct Draining {
    int fd;
    std::chrono::steady_clock::time_point until;
  };
  static constexpr std::size_t kMaxDraining = 1024;
  static constexpr std::chrono::milliseconds kDrainAllowance{500};
  std::mutex refusedMutex_;
  std::vector<Draining> refused_;
  bool refuserStopping_ = false;
  int refuserWakeFd_ = -1;
  std::thread refuser_;
};

}  // namespace dotwell::services
