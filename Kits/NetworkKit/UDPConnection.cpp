#include <NetworkKit/UDPConnection.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace orvik {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

/// No route now, which may change once a network comes up: the connection waits rather than fails.
bool isPathUnavailable(int error) { return error == ENETUNREACH || error == EHOSTUNREACH || error == ENETDOWN; }

}  // namespace

UDPConnection::UDPConnection(std::string host, std::uint16_t port) : host_(std::move(host)), port_(port) {}

UDPConnection::~UDPConnection() { closeSocket(); }

std::string_view UDPConnection::toString(State state) {
  switch (state) {
    case State::setup:
      return "setup";
    case State::waiting:
      return "waiting";
    case State::preparing:
      return "preparing";
    case State::ready:
      return "ready";
    case State::failed:
      return "failed";
    case State::cancelled:
      return "cancelled";
  }
  return "unknown";
}

void UDPConnection::setStateUpdateHandler(StateUpdateHandler handler) {
  std::lock_guard lock(mutex_);
  handler_ = std::move(handler);
}

std::optional<platform::Executor> UDPConnection::queue() const {
  std::lock_guard lock(mutex_);
  return queue_;
}

void UDPConnection::report(State state, std::error_code error) {
  StateUpdateHandler handler;
  {
    std::lock_guard lock(mutex_);
    handler = handler_;
  }
  // Called without the lock: the handler may remove itself or cancel the connection.
  if (handler) handler(state, error);
}

void UDPConnection::start(platform::Executor queue) {
  {
    std::lock_guard lock(mutex_);
    queue_ = queue;
  }
  platform::post(queue, [self = shared_from_this()] { self->open(); });
}

void UDPConnection::open() {
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
  }
  sockaddr_storage address{};
  socklen_t length = 0;
  int family = AF_INET;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
  if (inet_pton(AF_INET, host_.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port_);
    length = sizeof(sockaddr_in);
  } else if (inet_pton(AF_INET6, host_.c_str(), &v6->sin6_addr) == 1) {
    family = AF_INET6;
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port_);
    length = sizeof(sockaddr_in6);
  } else {
    report(State::failed, std::make_error_code(std::errc::invalid_argument));
    return;
  }

  socket_ = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    report(State::failed, lastError());
    return;
  }
  report(State::preparing);
  // Connecting a datagram socket sends nothing: it picks the route and the peer, so a missing
  // route or a refused destination (a broadcast address, say) shows here, before any send.
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const auto error = errno;
    report(isPathUnavailable(error) ? State::waiting : State::failed, {error, std::generic_category()});
    return;
  }
  report(State::ready);
}

void UDPConnection::send(std::string datagram, SendCompletion completion) {
  auto onQueue = queue();
  if (!onQueue) {
    completion(std::make_error_code(std::errc::not_connected));
    return;
  }
  platform::post(
      *onQueue, [self = shared_from_this(), datagram = std::move(datagram), completion = std::move(completion)] {
        if (self->socket_ < 0) {
          completion(std::make_error_code(std::errc::not_connected));
          return;
        }
        const auto sent = ::send(self->socket_, datagram.data(), datagram.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
          completion(lastError());
        } else if (static_cast<std::size_t>(sent) != datagram.size()) {
          completion(std::make_error_code(std::errc::message_size));
        } else {
          completion({});
        }
      });
}

void UDPConnection::cancel() {
  std::optional<platform::Executor> onQueue;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    onQueue = queue_;
  }
  if (!onQueue) return;  // never started: nothing open, nobody to tell
  platform::post(*onQueue, [self = shared_from_this()] {
    self->closeSocket();
    self->report(State::cancelled);
  });
}

void UDPConnection::closeSocket() {
  if (socket_ >= 0) {
    ::close(socket_);
    socket_ = -1;
  }
}

}  // namespace orvik
