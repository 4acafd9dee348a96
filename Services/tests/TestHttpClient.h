#pragma once
// A minimal HTTP/1.1 client over a loopback socket for the services' tests: one request per
// connection, the exact bytes given (so tests can send what a well-behaved client never would,
// like "..%2f" or a lying Content-Length), the whole answer read back.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell::services::test {

struct HttpReply {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;

  std::string header(std::string_view name) const;
  nlohmann::json json() const { return nlohmann::json::parse(body); }
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// Used by one thread at a time; each call opens and closes its own connection.
class TestHttpClient {
 public:
  explicit TestHttpClient(std::uint16_t port) : port_(port) {}

  HttpReply get(std::string_view target) { return send("GET", target, {}, {}); }
  /// POSTs with "Content-Type: application/json" unless `headers` names another.
  HttpReply postJson(std::string_view target, std::string_view body, HeaderList headers = {});
  HttpReply send(std::string_view method, std::string_view target, const HeaderList& headers, std::string_view body);
  /// Writes `request` as it is and reads the answer until the server closes the connection.
  HttpReply sendRaw(std::string_view request);

 private:
  std::uint16_t port_;
};

}  // namespace dotwell::services::test
