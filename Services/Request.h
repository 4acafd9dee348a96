#pragma once
// One HTTP request as a service handler sees it, and the error a handler throws to answer with
// an error status.
//
// The path is already percent-decoded (so "..%2f" arrives as "../"); handlers that turn parts of
// it into file names confine them first. Header names compare case-insensitively.
#include <Services/BodyReader.h>

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell::services {

/// Thrown by handlers (and the JSON input helpers) to answer with `status` and a JSON error body
/// {"error": message}. The message goes to the client, never to the log.
class HttpError : public std::runtime_error {
 public:
  HttpError(int status, const std::string& message) : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

/// A plain value: built by the server for each request, read by one handler.
struct Request {
  std::string method;  ///< upper case, as sent ("GET", "POST"...)
  std::string path;    ///< decoded, without the query
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::pair<std::string, std::string>> query;
  std::map<std::string, std::string, std::less<>> params;  ///< path parameters of the matched route
  std::string body;
  /// The client's network address ("127.0.0.1"); empty for requests made in-process.
  std::string remoteAddress;
  /// The matched route's limits.
  BodyLimits bodyLimits;
  /// Set by the router once the body has passed bodyLimits, so parsing it scans it no more.
  bool bodyShapeChecked = false;

  /// The first header of that name (case-insensitive), or nullopt.
  std::optional<std::string> header(std::string_view name) const;
  /// The path parameter the route pattern named; throws std::out_of_range for an unknown name
  /// (a mistake in the module, not in the request).
  const std::string& param(std::string_view name) const;
  /// The body parsed as JSON; throws HttpError 400 with the parser's reason when it is not.
  nlohmann::json jsonBody() const;
  /// As jsonBody, keeping the members in the order they were sent.
  nlohmann::ordered_json orderedJsonBody() const;
  /// Throws HttpError 415 unless the Content-Type is application/json (parameters allowed).
  void requireJsonContentType() const;
  /// The header's value; throws HttpError 400 when it is missing or empty.
  std::string requireHeader(std::string_view name) const;
};

}  // namespace dotwell::services
