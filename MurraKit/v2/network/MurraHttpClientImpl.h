#pragma once
// The HTTP client over the platform's URL session.
//
// - Authorization: before a request, the app's token provider is asked for a token and the
//   request carries "Authorization: <type> <value>". Only requests to the origins of the
//   configured service base URLs get it (scheme, host compared case-insensitively, port): a URL
//   that a server answer handed out (upload and download URLs) on any other origin never sees
//   the token, and its 401 is returned as it is.
// - After a 401 from such an origin, the provider is asked once for a refreshed token and the
//   request is sent once more; the second answer stands, whatever it is.
// - Every request has an idle timeout, and every wait for the app's token has a time limit; the
//   token calls are awaited, never blocking a thread.
// - "User-Agent" is "<ios|android>/<app id>/<app version>"; every request accepts application/json.
// - Traffic is logged at the configured level through the leveled logger (debug level, category
//   "Network"); credentials are masked and never written.
//
// Any thread.
#include <v2/config/MurraConfig.h>
#include <v2/network/MurraHttpClient.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace murra::core {
class NetworkDevTool;
}

namespace murra::v2::network {

struct MurraHttpClientOptions {
  /// The only base URLs whose origins receive the access token.
  std::vector<std::string> authorizedBaseUrls;
  /// No byte in or out for this long fails the request.
  platform::Nanoseconds requestTimeout = std::chrono::seconds(30);
  /// The whole exchange must end within this.
  platform::Nanoseconds resourceTimeout = std::chrono::minutes(10);
  /// The longest wait for the app's token (or refreshed token).
  platform::Nanoseconds tokenTimeout = std::chrono::seconds(30);
};

class MurraHttpClientImpl final : public MurraHttpClient {
 public:
  /// The text that stands for a credential in the traffic log.
  static constexpr const char* kLogMask = "██";

  MurraHttpClientImpl(config::MurraConfig::App app, std::shared_ptr<core::NetworkDevTool> networkDevTool,
                      config::MurraConfig::Network::LogLevel logLevel,
                      std::shared_ptr<config::MurraConfig::Network::TokenProvider> tokenProvider,
                      MurraHttpClientOptions options);
  ~MurraHttpClientImpl() override;

  platform::Task<Response<std::string>> del(std::string url, Body body) override;
  platform::Task<Response<std::string>> get(std::string url, Body body) override;
  platform::Task<Response<Bytes>> getBytes(std::string url) override;
  platform::Task<Response<std::string>> post(std::string url, Body body) override;
  platform::Task<Response<std::string>> put(std::string url, Body body) override;
  platform::Task<Response<std::string>> putBytes(std::string url, Bytes bytes) override;
  platform::Task<Response<std::string>> putSource(std::string url, std::shared_ptr<ByteSource> source,
                                                  std::int64_t length) override;

  /// "ios/<id>/<version>".
  static std::string userAgent(const config::MurraConfig::App& app);
  /// Whether a request to `url` may carry the token.
  bool isAuthorizedUrl(const std::string& url) const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace murra::v2::network
