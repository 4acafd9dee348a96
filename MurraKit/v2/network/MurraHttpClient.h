#pragma once
// The community library's one HTTP client (one per object graph): GET, POST, PUT and DELETE of
// text bodies, byte downloads and uploads, and a streamed upload. Every URL is complete and used
// as given. Every outcome, answer or transport failure alike, comes back as a Response value;
// nothing throws for an HTTP or network failure.
//
// Any thread: the client keeps no per-request state and the calls resume on the caller's executor.
#include <v2/network/ByteSource.h>
#include <v2/network/Response.h>

#include <Platform/Core/Task.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::v2::network {

class MurraHttpClient {
 public:
  using Body = std::optional<std::string>;

  virtual ~MurraHttpClient() = default;

  /// DELETE (named `del`, as `delete` is a keyword).
  virtual platform::Task<Response<std::string>> del(std::string url, Body body) = 0;
  virtual platform::Task<Response<std::string>> get(std::string url, Body body) = 0;
  /// GET of bytes: a Success only for exactly 200.
  virtual platform::Task<Response<Bytes>> getBytes(std::string url) = 0;
  virtual platform::Task<Response<std::string>> post(std::string url, Body body) = 0;
  virtual platform::Task<Response<std::string>> put(std::string url, Body body) = 0;
  virtual platform::Task<Response<std::string>> putBytes(std::string url, Bytes bytes) = 0;
  /// PUT of `length` bytes streamed from `source`, which is closed when the call ends. A source
  /// that ends early or runs long fails the request instead of sending a different body.
  virtual platform::Task<Response<std::string>> putSource(std::string url, std::shared_ptr<ByteSource> source,
                                                          std::int64_t length) = 0;
};

/// The client as the remote-file code holds it to upload.
using MurraHttpClientInternal = MurraHttpClient;

}  // namespace murra::v2::network
