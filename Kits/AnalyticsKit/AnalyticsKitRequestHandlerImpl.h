#pragma once
// Posts one batch of events to the events endpoint:
//
//   POST <overrideUrl, or baseUrl + "/insert">   idle timeout 60 s, redirects followed
//   Content-Type: application/json, X-Device-Type: ios, X-App-Version, X-App-Key,
//   Authorization: Bearer <apiKey> (only with an API key)
//   body {"events": [<sent form of each event>, ...]}
//
// Any final status below 400 counts as accepted, a 3xx left after the redirects included; 4xx and
// 5xx fail, so the events stay stored and go with a later batch. The failure's line carries the
// status and the answer's text as a short escaped excerpt ("<undecodable>" when it is not UTF-8),
// never a request's body or any header.
#include <AnalyticsKit/AnalyticsKitConfiguration.h>
#include <AnalyticsKit/AnalyticsKitRequestHandler.h>

#include <stdexcept>
#include <string>

namespace platform::net {
class HTTPClient;
}

namespace orvik::analytics {

/// Thrown by an upload that was not accepted.
class RequestHandlerError : public std::runtime_error {
 public:
  enum class Case {
    /// No answer arrived (no network, time-out, cancellation, TLS failure).
    sendRequestError,
    /// The endpoint answered with a status of 400 or more.
    httpResponseError,
  };
  RequestHandlerError(Case c, int statusCode, const std::string& message)
      : std::runtime_error(message), case_(c), statusCode_(statusCode) {}
  Case errorCase() const { return case_; }
  /// The HTTP status of an httpResponseError; 0 otherwise.
  int statusCode() const { return statusCode_; }

 private:
  Case case_;
  int statusCode_;
};

/// Used on the analytics manager's queue; holds no state between requests.
class AnalyticsKitRequestHandlerImpl final : public AnalyticsKitRequestHandler {
 public:
  /// `client` must outlive the handler; the process's shared client when null.
  explicit AnalyticsKitRequestHandlerImpl(AnalyticsKitConfiguration configuration,
                                          platform::net::HTTPClient* client = nullptr);

  std::optional<platform::net::URL> overrideUrl() const override { return overrideUrl_; }
  void setOverrideUrl(std::optional<platform::net::URL> url) override { overrideUrl_ = std::move(url); }
  platform::Task<void> sendRequest(std::vector<Event> events) override;

  /// Where the next batch goes.
  platform::net::URL uploadUrl() const;

 private:
  AnalyticsKitConfiguration configuration_;
  platform::net::HTTPClient* client_;
  std::optional<platform::net::URL> overrideUrl_;
};

}  // namespace orvik::analytics
