#pragma once
// How a configuration's requests run: the factory sends a builder's request (building the URL
// request, the interceptor, the transfer and any retries) and hands back the answer with a
// successful status, or fails with ErrorResponse. The runtime's implementation is
// URLSessionRequestBuilderFactory; tests may put another. Any thread.
#include <Platform/Core/Task.h>
#include <Platform/Net/HTTPURLResponse.h>
#include <Platform/Net/URLRequest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class RequestBuilderBase;

/// An answer inside the successful status range, with the request that was sent.
struct RawAnswer {
  platform::net::URLRequest request;
  platform::net::HTTPURLResponse response;
  std::optional<std::string> data;
};

class RequestBuilderFactory {
 public:
  virtual ~RequestBuilderFactory() = default;
  virtual platform::Task<RawAnswer> execute(std::shared_ptr<RequestBuilderBase> builder) = 0;
  /// Stores a downloaded body under the caches folder (see URLSessionRequestBuilderFactory).
  virtual std::filesystem::path storeDownload(const RequestBuilderBase& builder, const RawAnswer& answer) = 0;
};

/// Whether `bytes` is well-formed UTF-8.
bool isValidUTF8(std::string_view bytes);

}  // namespace orvik::account
