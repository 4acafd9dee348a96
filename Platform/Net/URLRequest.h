#pragma once
// One HTTP request: method, URL, header fields, and a body given as bytes or streamed from a
// source function. Pure value (a streamed source is shared between copies and can be read once).
#include <Platform/Core/Clock.h>
#include <Platform/Net/HTTPHeaders.h>
#include <Platform/Net/URL.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace platform::net {

/// Fills `buffer` with the next bytes of a body and returns how many it wrote; 0 ends the body.
/// Called on the client's transfer thread; throwing aborts the transfer.
using BodySource = std::function<std::size_t(std::span<char> buffer)>;

struct URLRequest {
  URLRequest() = default;
  explicit URLRequest(URL u, std::string m = "GET") : method(std::move(m)), url(std::move(u)) {}

  std::string method = "GET";
  URL url;
  HTTPHeaders headers;
  /// The body bytes; ignored when `bodySource` is set.
  std::string body;
  BodySource bodySource;
  /// The streamed body's length when known (sent as Content-Length; chunked otherwise).
  std::optional<std::size_t> bodyLength;
  /// The idle timeout: the request fails with TimedOut when no byte moves for this long.
  /// Unset: the client's `timeoutIntervalForRequest` (60 s by default).
  std::optional<Nanoseconds> timeoutInterval;
};

}  // namespace platform::net
