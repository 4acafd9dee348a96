#pragma once
// The runtime's transport: turns a builder into a URL request with the encoding its method and
// content type call for, lets the interceptor change or refuse it, sends it on the client's HTTP
// client (one connection pool per client), checks the status against the configuration's
// successful range and asks the interceptor whether to retry a failure.
//
// Outcomes: a request that cannot be built or that the interceptor refuses fails with 415; a
// transport failure (timeout, no connection, TLS failure, cancellation) with -1 and the
// URLError; a status outside the range with that status, the body bytes and
// unsuccessfulHTTPStatusCode. A configured credential answers one Basic challenge (a 401 asking
// for Basic) per attempt; TLS is always verified.
//
// Downloads are stored under the caches folder at the request's path with the file name of the
// answer's Content-Disposition (its last path part only) or "tmp.<client>.<uuid>"; no part of
// the request path or the file name can leave the caches folder.
//
// Thread-safe; requests resume on the executing task's executor.
#include <AccountKit/REST/HTTPMethod.h>
#include <AccountKit/REST/ParameterEncoding.h>
#include <AccountKit/REST/RequestBuilderFactory.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace platform::net {
class HTTPClient;
}

namespace orvik::account {

class URLSessionRequestBuilderFactory final : public RequestBuilderFactory {
 public:
  /// `client`: the HTTP client to send on (the process's shared client when null).
  /// `cachesDirectory`: where downloads go (the container's caches folder when empty).
  explicit URLSessionRequestBuilderFactory(std::shared_ptr<platform::net::HTTPClient> client = nullptr,
                                           std::filesystem::path cachesDirectory = {});

  platform::Task<RawAnswer> execute(std::shared_ptr<RequestBuilderBase> builder) override;
  std::filesystem::path storeDownload(const RequestBuilderBase& builder, const RawAnswer& answer) override;

  /// The encoding for a method and the builder's headers: URL query for GET and HEAD, else by
  /// Content-Type (JSON when none). An unsupported content type stops the process.
  static std::unique_ptr<ParameterEncoding> encodingFor(HTTPMethod method, const RequestBuilderBase& builder);
  /// The URL request of a builder: URL, method, 60 s timeout, headers, encoded parameters.
  /// Throws DownloadException(requestMissingURL) for a URL that does not parse, and whatever the
  /// encoding or a header that would split the request throws.
  static platform::net::URLRequest createURLRequest(const RequestBuilderBase& builder, HTTPMethod method,
                                                    const ParameterEncoding& encoding);
  /// The file name a Content-Disposition value names (its last path part), if usable.
  static std::optional<std::string> fileName(std::string_view contentDisposition);

 private:
  std::shared_ptr<platform::net::HTTPClient> client_;
  std::filesystem::path cachesDirectory_;
};

}  // namespace orvik::account
