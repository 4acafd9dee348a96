#pragma once
// A UDP socket bound to 127.0.0.1 on a free port that records the datagrams it receives, so
// tests probe this machine only. Test thread only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvik::test {

class LoopbackUDPListener {
 public:
  LoopbackUDPListener() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) throw std::runtime_error("cannot open a UDP socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(socket_);
      throw std::runtime_error("cannot bind a loopback UDP socket");
    }
    port_ = ntohs(address.sin_port);
  }
  ~LoopbackUDPListener() { ::close(socket_); }
  LoopbackUDPListener(const LoopbackUDPListener&) = delete;
  LoopbackUDPListener& operator=(const LoopbackUDPListener&) = delete;

  std::uint16_t port() const { return port_; }

  /// Every datagram received so far (reads what is waiting without blocking).
  const std::vector<std::string>& datagrams() {
    char buffer[2048];
    for (;;) {
      const auto n = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0) break;
      received_.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return received_;
  }

 private:
  int socket_ = -1;
  std::uint16_t port_ = 0;
  std::vector<std::string> received_;
};

}  // namespace orvik::test
