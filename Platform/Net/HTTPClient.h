#pragma once
// The app's URL session: an HTTP client over one connection pool.
//
// Each client owns a pool of connections (reused across requests to the same host, at most
// `maxConnectionsPerHost` at once) driven by its own transfer thread. Calls are coroutines that
// resume on the caller's executor:
// - `data` returns status, header fields and body (bounded by `maxBodySize`);
// - `download` streams the body to a temporary file beside `destination` and renames it into
//   place only when a 2xx response arrived whole; on any failure no file is left behind;
// - `upload` streams a request body from a source function.
// Redirects are followed (at most `maxRedirects`; 301/302/303 turn a POST into a GET; 303 turns
// every method but HEAD into GET; Authorization and Cookie are dropped when the host changes).
// The request's `timeoutInterval` is an idle timeout: no byte in or out for that long fails with
// TimedOut. Transport timeouts run on real time: they guard a live socket, not the app's clock.
// Cancelling the awaiting task aborts the transfer at once and ends the call with a cancellation
// error. Transport failures throw URLError; an HTTP error status is a response, not an error.
// Bodies and Authorization/Cookie values are never logged.
//
// Thread-safe: any thread may call; results resume on the calling task's executor.
#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPURLResponse.h>
#include <Platform/Net/URLError.h>
#include <Platform/Net/URLRequest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::net {

class ReachabilityMonitor;

struct HTTPClientConfiguration {
  /// The idle timeout of a request that sets none.
  Nanoseconds timeoutIntervalForRequest = std::chrono::seconds(60);
  /// The whole exchange, redirects included, must end within this.
  Nanoseconds timeoutIntervalForResource = std::chrono::hours(24 * 7);
  int maxConnectionsPerHost = 6;
  /// Sent with every request unless the request sets the same field.
  HTTPHeaders additionalHeaders;
  std::string userAgent = "Dotwell";
  /// A `data` body (or an error response to a download) larger than this fails with
  /// DataLengthExceedsMaximum.
  std::size_t maxBodySize = std::size_t{64} << 20;
  int maxRedirects = 10;
  /// Consulted before each request: when it reports no network, requests fail at once with
  /// NotConnectedToInternet (a loopback host is still reached unless the status is forced).
  /// Null: never consulted.
  std::shared_ptr<ReachabilityMonitor> reachability;
};

/// Progress of a download: bytes written so far and the expected total when the server said.
using DownloadProgress = std::function<void(std::int64_t received, std::optional<std::int64_t> expected)>;

/// A started callback-style request. Cancelling delivers URLError(Cancelled) to its completion
/// unless it already completed. Dropping the handle does not cancel. Any thread.
class DataTask {
 public:
  DataTask() = default;
  void cancel() const { handle_.cancel(); }
  bool isDone() const { return handle_.isDone(); }

 private:
  friend class HTTPClient;
  explicit DataTask(TaskHandle<void> handle) : handle_(std::move(handle)) {}
  TaskHandle<void> handle_;
};

/// Each client drives its transfers on a thread of its own, named so, started by its first
/// request and ended by the client's destruction.
inline constexpr char kEngineThreadName[] = "http-engine";

class HTTPClient {
 public:
  explicit HTTPClient(HTTPClientConfiguration configuration = {});
  ~HTTPClient();
  HTTPClient(const HTTPClient&) = delete;
  HTTPClient& operator=(const HTTPClient&) = delete;

  /// The process's client, created on first use with the default configuration and the shared
  /// reachability monitor.
  static HTTPClient& shared();

  const HTTPClientConfiguration& configuration() const;

  Task<Response> data(URLRequest request);

  /// Streams the body into `destination` (see above). `progress` runs on the caller's executor.
  /// For a non-2xx final status the body is returned in the response and `destination` is
  /// left untouched.
  Task<Response> download(URLRequest request, std::filesystem::path destination, DownloadProgress progress = {});

  /// Sends `request` with its body streamed from `source` (`length` when known).
  Task<Response> upload(URLRequest request, BodySource source, std::optional<std::size_t> length = std::nullopt);

  /// `data` for completion-handler callers: `completion` gets the response or the error
  /// (URLError(Cancelled) after `cancel()`), once, on `completionExecutor`.
  using DataTaskCompletion = std::function<void(std::optional<Response> response, std::optional<URLError> error)>;
  DataTask dataTask(URLRequest request, DataTaskCompletion completion, Executor completionExecutor = ioPool());

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace platform::net
