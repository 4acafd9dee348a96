#include <Services/GuardedHttpServer.h>

#include <Services/ServicesLog.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace dotwell::services {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Reads through a small buffer (httplib reads request lines a byte at a time) and never waits
// longer than the connection's silence allowance or past the request's deadline.
class GuardedHttpStream final : public httplib::Stream {
 public:
  GuardedHttpStream(int fd, const ConnectionLimits& limits)
      : fd_(fd), limits_(limits), deadline_(SteadyClock::now() + limits.requestDeadline) {}

  bool is_readable() const override { return begin_ < end_ || waitFor(POLLIN); }
  bool is_writable() const override { return waitFor(POLLOUT); }

  ssize_t read(char* ptr, size_t size) override {
    if (begin_ == end_) {
      if (!waitFor(POLLIN)) return -1;
      ssize_t received;
      do {
        received = ::recv(fd_, buffer_, sizeof buffer_, 0);
      } while (received < 0 && errno == EINTR);
      if (received <= 0) return received < 0 ? -1 : 0;
      begin_ = 0;
      end_ = static_cast<std::size_t>(received);
    }
    const std::size_t count = std::min(size, end_ - begin_);
    std::memcpy(ptr, buffer_ + begin_, count);
    begin_ += count;
    return static_cast<ssize_t>(count);
  }

  // The answer must leave at no less than the set rate (after a silence allowance), so a client
  // that reads slowly cannot hold its worker: past that deadline the connection is dropped.
  ssize_t write(const char* ptr, size_t size) override {
    const auto now = SteadyClock::now();
    if (written_ == 0 && writeStart_ == SteadyClock::time_point{}) writeStart_ = now;
    const auto allowance = std::chrono::milliseconds(
        static_cast<std::int64_t>(written_ * 1000 / std::max<std::size_t>(1, limits_.minWriteBytesPerSecond)));
    const auto deadline = writeStart_ + limits_.silence + allowance;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
      if (left.count() <= 0) {
        tooSlow_ = true;
        return -1;
      }
      pollfd entry{fd_, POLLOUT, 0};
      int ready;
      do {
        ready = ::poll(&entry, 1, static_cast<int>(std::min(left, limits_.silence).count()));
      } while (ready < 0 && errno == EINTR);
      if (ready <= 0 || (entry.revents & (POLLOUT | POLLHUP | POLLERR)) == 0) {
        tooSlow_ = ready == 0;
        return -1;
      }
      const ssize_t sent = ::send(fd_, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (sent > 0) written_ += static_cast<std::size_t>(sent);
      return sent;
    }
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { nameOf(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { nameOf(::getsockname, ip, port); }
  socket_t socket() const override { return fd_; }
  /// Whether the answer was abandoned because the client read it too slowly.
  bool tooSlow() const { return tooSlow_; }

 private:
  // Writing the answer gets the silence allowance afresh; reading must also meet the deadline.
  bool waitFor(short events) const {
    auto wait = limits_.silence;
    if (events == POLLIN) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - SteadyClock::now());
      if (left.count() <= 0) return false;
      wait = std::min(wait, left);
    }
    pollfd entry{fd_, events, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, static_cast<int>(wait.count()));
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (entry.revents & (events | POLLHUP | POLLERR)) != 0;
  }

  template <class Lookup>
  void nameOf(Lookup lookup, std::string& ip, int& port) const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    ip.clear();
    port = 0;
    if (lookup(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_family != AF_INET) return;
    char text[INET_ADDRSTRLEN] = {};
    if (::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) ip = text;
    port = ntohs(address.sin_port);
  }

  int fd_;
  const ConnectionLimits& limits_;
  SteadyClock::time_point deadline_;
  SteadyClock::time_point writeStart_{};
  std::size_t written_ = 0;
  bool tooSlow_ = false;
  char buffer_[4096];
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

// Closing a socket that still has unread bytes makes the kernel reset the connection, and a
// reset can destroy an answer the client has not read yet (a 413 sent while the body still
// arrives). So the write side is shut first and what arrives is read and dropped for a moment.
void closeGracefully(int fd, std::chrono::milliseconds allowance) {
  ::shutdown(fd, SHUT_WR);
  const auto until = SteadyClock::now() + allowance;
  char sink[16384];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
    if (left.count() <= 0) break;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
    if (::recv(fd, sink, sizeof sink, 0) <= 0) break;
  }
  ::close(fd);
}

std::optional<std::size_t> declaredLength(const httplib::Request& request) {
  if (!request.has_header("Content-Length")) return std::nullopt;
  const std::string text = request.get_header_value("Content-Length");
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > std::numeric_limits<std::size_t>::max() / 10) {
      return std::numeric_limits<std::size_t>::max();
    }
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  // Bodies are counted by the reader below; httplib's own check would read and drop the whole
  // of an oversized body first, and does not look at chunked bodies at all.
  set_payload_max_length(std::numeric_limits<std::size_t>::max());
}

GuardedHttpServer::~GuardedHttpServer() {
  stopAccepting();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (wakeFd_ >= 0) ::close(wakeFd_);
  if (refuserWakeFd_ >= 0) ::close(refuserWakeFd_);
}

void GuardedHttpServer::route(BodyHandler handler) {
  const std::size_t maxBody = limits_.maxBodyBytes;
  auto reading = [handler, maxBody](const httplib::Request& request, httplib::Response& response,
                                    const httplib::ContentReader& reader) {
    if (auto length = declaredLength(request); length && *length > maxBody) {
      response.status = 413;
      return;
    }
    std::string body;
    bool tooLarge = false;
    const bool complete = reader([&](const char* data, std::size_t length) {
      if (length > maxBody - body.size()) {
        tooLarge = true;
        return false;
      }
      body.append(data, length);
      return true;
    });
    if (tooLarge) {
      response.status = 413;
      return;
    }
    if (!complete) {
      response.status = 400;
      return;
    }
    httplib::Request whole = request;
    whole.body = std::move(body);
    handler(whole, response);
  };
  // Every path, including one whose decoded form holds a line break ("." would not match it, and
  // such a path would get httplib's bare 404 instead of the module's own answer).
  const std::string everything = R"([\s\S]*)";
  Get(everything, handler);
  Post(everything, reading);
  Put(everything, reading);
  Patch(everything, reading);
  Delete(everything, reading);
  // A request that names two different lengths could be read two ways by two parties; it is
  // refused before its body is read.
  set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
    // Byte ranges are the modules' to answer (the content files serve them). httplib would
    // otherwise cut any answer to the range it parsed, keeping status 200 on the partial body and
    // naming bytes past the end in "Content-Range". The request object is httplib's own
    // non-const one, handed on as const.
    const_cast<httplib::Request&>(request).ranges.clear();
    auto [first, last] = request.headers.equal_range("Content-Length");
    for (auto it = first; it != last; ++it) {
      if (it->second != first->second) {
        response.status = 400;
        return HandlerResponse::Handled;
      }
    }
    return HandlerResponse::Unhandled;
  });
}

int GuardedHttpServer::bindLoopback(std::uint16_t port) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (listenFd_ < 0 || wakeFd_ < 0) return -1;
  // Address reuse allows a quick restart; no SO_REUSEPORT, which would let a second server share
  // (and steal requests from) a port already in use.
  int yes = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, SOMAXCONN) != 0) {
    return -1;
  }
  socklen_t length = sizeof address;
  if (::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  // Workers are started as connections need them, up to the bound.
  workers_.reserve(limits_.workers);
  refuserWakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (refuserWakeFd_ < 0) return -1;
  refuser_ = std::thread([this] { refuserLoop(); });
  return ntohs(address.sin_port);
}

void GuardedHttpServer::acceptUntilStopped() {
  pollfd entries[2] = {{listenFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  for (;;) {
    if (::poll(entries, 2, -1) < 0) {
      if (errno == EINTR) continue;
      servicesLog().error("the services' listener stopped: {}", std::strerror(errno));
      break;
    }
    if (entries[1].revents != 0) break;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors: give the workers a moment to close some rather than spin.
      if (errno == EMFILE || errno == ENFILE) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    char text[INET_ADDRSTRLEN] = {};
    std::string address = ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) ? text : "?";
    bool admitted = false;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) {
        ::close(fd);
        break;
      }
      std::size_t& fromAddress = perAddress_[address];
      if (open_ < limits_.workers && fromAddress < limits_.perAddress) {
        ++fromAddress;
        ++open_;
        queue_.push_back({fd, std::move(address)});
        admitted = true;
        if (idle_ < queue_.size() && workers_.size() < limits_.workers) {
          workers_.emplace_back([this] { workerLoop(); });
        }
      } else if (fromAddress == 0) {
        perAddress_.erase(address);
      }
    }
    if (admitted) {
      wake_.notify_one();
    } else {
      refuse(fd);
    }
  }
  std::lock_guard lock(mutex_);
  if (listenFd_ >= 0) ::close(listenFd_);
  listenFd_ = -1;
}

void GuardedHttpServer::stopAccepting() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    // A connection waiting for a silent client is woken now rather than at its deadline.
    for (int fd : active_) ::shutdown(fd, SHUT_RD);
  }
  if (wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
  }
  wake_.notify_all();
  // No worker is started once stopping_ is set (the listener checks it under the lock).
  for (auto& worker : workers_) {
    if (worker.joinable()) worker.join();
  }
  if (refuser_.joinable()) {
    {
      std::lock_guard lock(refusedMutex_);
      refuserStopping_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(refuserWakeFd_, &one, sizeof one);
    refuser_.join();
  }
}

void GuardedHttpServer::workerLoop() {
  for (;;) {
    Pending connection{};
    bool serving = false;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      --idle_;
      if (queue_.empty()) return;
      connection = std::move(queue_.front());
      queue_.pop_front();
      serving = !stopping_;
      if (serving) active_.insert(connection.fd);
    }
    if (serving) {
      serve(connection);
    } else {
      // Not started yet: closed unanswered, like a connection the listener never took.
      ::close(connection.fd);
      release(connection);
    }
  }
}

void GuardedHttpServer::serve(const Pending& connection) {
  GuardedHttpStream stream(connection.fd, limits_);
  bool closed = false;
  process_request(stream, /*close_connection=*/true, closed,
                  [&](httplib::Request& request) { request.remote_addr = connection.address; });
  // Off the lists before the descriptor is closed: stopAccepting() never touches a number the
  // system has handed out again, and the place is free by the time the client sees the end.
  release(connection);
  if (stream.tooSlow()) {
    // The rest of the answer queued in the kernel is dropped with the connection.
    linger abort{1, 0};
    ::setsockopt(connection.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(connection.fd);
    return;
  }
  closeGracefully(connection.fd, std::min(limits_.silence, std::chrono::milliseconds(1000)));
}

void GuardedHttpServer::refuse(int fd) {
  static const std::string kBusy = [] {
    const std::string body = R"({"error":"too many open connections"})";
    return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }();
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  [[maybe_unused]] const auto sent = ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  // Closed at once, a connection whose request is still unread would be reset, and the reset can
  // destroy the 503 before the client reads it. The refuser drains it for a moment first.
  {
    std::lock_guard lock(refusedMutex_);
    if (refused_.size() < kMaxDraining) {
      refused_.push_back({fd, SteadyClock::now() + kDrainAllowance});
      fd = -1;
    }
  }
  if (fd >= 0) {
    ::close(fd);
  } else {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(refuserWakeFd_, &one, sizeof one);
  }
}

void GuardedHttpServer::refuserLoop() {
  char sink[4096];
  for (;;) {
    std::vector<pollfd> entries;
    std::vector<Draining> draining;
    {
      std::lock_guard lock(refusedMutex_);
      draining.swap(refused_);
    }
    entries.push_back({refuserWakeFd_, POLLIN, 0});
    for (const auto& d : draining) entries.push_back({d.fd, POLLIN, 0});
    int wait = -1;
    const auto now = SteadyClock::now();
    for (const auto& d : draining) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(d.until - now).count();
      wait = wait < 0 ? static_cast<int>(std::max<std::int64_t>(0, left))
                      : std::min(wait, static_cast<int>(std::max<std::int64_t>(0, left)));
    }
    ::poll(entries.data(), entries.size(), wait);
    if (entries[0].revents != 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const auto got = ::read(refuserWakeFd_, &count, sizeof count);
    }
    std::vector<Draining> kept;
    const auto later = SteadyClock::now();
    for (std::size_t i = 0; i < draining.size(); ++i) {
      bool done = later >= draining[i].until;
      if (!done && entries[i + 1].revents != 0) {
        const ssize_t got = ::recv(draining[i].fd, sink, sizeof sink, 0);
        done = got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR);
      }
      if (done) {
        ::close(draining[i].fd);
      } else {
        kept.push_back(draining[i]);
      }
    }
    std::lock_guard lock(refusedMutex_);
    refused_.insert(refused_.end(), kept.begin(), kept.end());
    if (refuserStopping_) {
      for (const auto& d : refused_) ::close(d.fd);
      refused_.clear();
      return;
    }
  }
}

void GuardedHttpServer::release(const Pending& connection) {
  std::lock_guard lock(mutex_);
  active_.erase(connection.fd);
  --open_;
  auto found = perAddress_.find(connection.address);
  if (found != perAddress_.end() && --found->second == 0) perAddress_.erase(found);
}

}  // namespace dotwell::services
