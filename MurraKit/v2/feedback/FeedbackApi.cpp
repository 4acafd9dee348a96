/*
 * Sends one feedback event as a JSON POST and reduces the answer to success or error.
 * `sendFeedback` prepares the URL and body, wraps the request in a callable and hands that, with
 * the listener, to `safeNothingResponse`.
 */
#include <v2/feedback/FeedbackApi.h>

#include <nlohmann/json.hpp>

namespace murra::v2::feedback {

FeedbackApiImpl::FeedbackApiImpl(std::string baseUrl, std::shared_ptr<network::MurraHttpClient> httpClient)
    : baseUrl_(std::move(baseUrl)), httpClient_(std::move(httpClient)) {}

void FeedbackApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

std::string FeedbackApiImpl::feedbackBody(const std::string& eventType, const std::string& value,
                                          const std::string& appVersion, std::int64_t localTsMillis) {
  // `ordered_json` keeps insertion order, where the plain `json` type would sort the keys and put
  // "app_version" first.
  nlohmann::ordered_json body;
  body["event_type"] = eventType;
  body["value"] = value;
  body["app_version"] = appVersion;
  body["local_ts_millis"] = localTsMillis;
  return body.dump();
}

platform::Task<network::Response<network::Nothing>> FeedbackApiImpl::sendFeedback(std::string eventType,
                                                                                  std::string value,
                                                                                  std::string appVersion,
                                                                                  std::int64_t localTsMillis) {
  // The base URL is used as given, the path appended without a separator.
  std::function<platform::Task<network::Response<std::string>>()> call =
      [client = httpClient_, url = baseUrl_ + "/feedback",
       body = feedbackBody(eventType, value, appVersion, localTsMillis)]() { return client->post(url, body); };
  // The callable owns copies of the client pointer, URL and body, so it does not depend on this
  // object when it runs.
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

}  // namespace murra::v2::feedback
