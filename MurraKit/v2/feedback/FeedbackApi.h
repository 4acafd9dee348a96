#pragma once
// The feedback service: what the user did with a post (viewed it, started or ended colouring
// it), as input for its recommendations. One POST of {"event_type", "value", "app_version",
// "local_ts_millis"} to "<feedbacks base URL>/feedback"; the answer's body is not read.
//
// The event type and value are opaque texts: a value holding JSON travels as an escaped string.
// Any thread once built; the listener is set once, before any call.
#include <v2/network/Api.h>

#include <cstdint>
#include <memory>
#include <string>

namespace murra::v2::feedback {

class FeedbackApi : public network::Api {
 public:
  virtual platform::Task<network::Response<network::Nothing>> sendFeedback(std::string eventType, std::string value,
                                                                           std::string appVersion,
                                                                           std::int64_t localTsMillis) = 0;
};

class FeedbackApiImpl final : public FeedbackApi {
 public:
  FeedbackApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;
  platform::Task<network::Response<network::Nothing>> sendFeedback(std::string eventType, std::string value,
                                                                   std::string appVersion,
                                                                   std::int64_t localTsMillis) override;

  /// The compact request body, members in the order the service reads them.
  static std::string feedbackBody(const std::string& eventType, const std::string& value, const std::string& appVersion,
                                  std::int64_t localTsMillis);

 private:
  std::string baseUrl_;
  std::shared_ptr<network::MurraHttpClient> httpClient_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::feedback
