#pragma once
// The maker's A/B-testing service: POST <base>/v1 with {"installation_id", "abtest_key"} and the
// app's headers; the answer {"key": "<variation>"} is the decision.
//
// An answer is taken when it is whole, within limits and what the service promises, whatever its
// HTTP status: at most kMaxAnswerBytes, JSON, an object whose members are all strings and which
// has "key". A JSON answer of another shape fails with ABTestError::unexpectedJSONFormat; any other
// bad answer (oversized, not JSON, a dropped or silent connection) fails with a
// platform::net::URLError or platform::json::JsonError that says what was wrong. Answer bodies
// quoted in log lines and error texts are cut to kMaxLoggedTextBytes; the app token is never
// logged.
#include <ABTestKit/ABTestResolver.h>
#include <Platform/Core/Clock.h>
#include <Platform/Net/URL.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace platform::net {
class HTTPClient;
}

namespace orvik {

/// Any thread: immutable; each call is its own request.
class ABTestResolverOrvikBackEnd final : public ABTestResolver {
 public:
  static constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
  /// For the idle time of the connection and for the whole exchange on the shared clock.
  static constexpr platform::Nanoseconds kTimeout = std::chrono::seconds(60);

  /// `client` null: the process's shared client.
  ABTestResolverOrvikBackEnd(std::string installationId, std::string appVersion, platform::net::URL baseURL,
                             std::string orvikRegionalizedAppToken,
                             std::shared_ptr<platform::net::HTTPClient> client = nullptr);

  platform::Task<ABTestValue> fetchValue(std::string key) override;

  const platform::net::URL& baseURL() const { return baseURL_; }

 private:
  const std::string installationId_;
  const std::string appVersion_;
  const platform::net::URL baseURL_;
  const std::string orvikRegionalizedAppToken_;
  const std::shared_ptr<platform::net::HTTPClient> client_;
};

}  // namespace orvik
