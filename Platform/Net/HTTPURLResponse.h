#pragma once
// A response's head (status, header fields, the URL it came from after redirects) and the
// response as the client's calls return it. Pure values.
#include <Platform/Net/HTTPHeaders.h>
#include <Platform/Net/URL.h>

#include <string>

namespace platform::net {

struct HTTPURLResponse {
  int statusCode = 0;
  HTTPHeaders headers;
  /// The URL that answered, after any redirects.
  URL url;

  bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};

struct Response {
  HTTPURLResponse response;
  /// The body bytes (for a download that succeeded, the body is in the file instead).
  std::string body;

  int statusCode() const { return response.statusCode; }
};

}  // namespace platform::net
