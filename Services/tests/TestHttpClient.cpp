#include "TestHttpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

namespace dotwell::services::test {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

HttpReply parse(const std::string& raw) {
  HttpReply reply;
  const auto headerEnd = raw.find("\r\n\r\n");
  if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || headerEnd == std::string::npos) {
    throw std::runtime_error("not an HTTP answer: " + raw.substr(0, 80));
  }
  reply.status = std::stoi(raw.substr(9, 3));
  std::size_t line = raw.find("\r\n") + 2;
  while (line < headerEnd) {
    const auto next = raw.find("\r\n", line);
    const auto colon = raw.find(':', line);
    if (colon != std::string::npos && colon < next) {
      std::string value = raw.substr(colon + 1, next - colon - 1);
      value.erase(0, value.find_first_not_of(' '));
      reply.headers.emplace_back(lower(raw.substr(line, colon - line)), value);
    }
    line = next + 2;
  }
  reply.body = raw.substr(headerEnd + 4);
  return reply;
}

}  // namespace

std::string HttpReply::header(std::string_view name) const {
  const std::string key = lower(name);
  for (const auto& [n, v] : headers) {
    if (n == key) return v;
  }
  return {};
}

HttpReply TestHttpClient::postJson(std::string_view target, std::string_view body, HeaderList headers) {
  const bool hasType = std::any_of(headers.begin(), headers.end(),
                                   [](const auto& h) { return lower(h.first) == "content-type"; });
  if (!hasType) headers.emplace_back("Content-Type", "application/json");
  return send("POST", target, headers, body);
}

HttpReply TestHttpClient::send(std::string_view method, std::string_view target, const HeaderList& headers,
                               std::string_view body) {
  std::string request = std::string(method) + " " + std::string(target) +
                        " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  for (const auto& [name, value] : headers) request += name + ": " + value + "\r\n";
  if (!body.empty() || method == "POST" || method == "PUT") {
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  request += "Connection: close\r\n\r\n";
  request.append(body);
  return sendRaw(request);
}

HttpReply TestHttpClient::sendRaw(std::string_view request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  // A safety net so a broken server fails the test instead of hanging it; never reached when
  // the server answers. It waits as long as a test may run (the test program stops a test past
  // 120 s): at 30 s, a large body answered by a sanitized server on a machine loaded by other
  // work came back empty and failed as "not an HTTP answer" although the answer was on its way.
  timeval limit{.tv_sec = 120, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot connect to the services");
  }
  std::size_t sent = 0;
  while (sent < request.size()) {
    const auto n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may answer (413) before taking the whole body
    sent += static_cast<std::size_t>(n);
  }
  std::string raw;
  char buffer[16384];
  while (true) {
    const auto n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    raw.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return parse(raw);
}

}  // namespace dotwell::services::test
