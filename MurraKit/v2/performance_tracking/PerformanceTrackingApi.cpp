/*
 * Builds the JSON text of a data point and posts it under a time limit. sendDataPoint prepares the
 * URL and the body first, wraps the timed post in a callable and hands that, with the listener, to
 * safeNothingResponse, whose response it returns unchanged.
 */
#include <v2/performance_tracking/PerformanceTrackingApi.h>

#include <Platform/Core/Task.h>

#include <nlohmann/json.hpp>

namespace murra::v2::performance_tracking {

PerformanceTrackingApiImpl::PerformanceTrackingApiImpl(std::string baseUrl, std::string appVersion,
                                                       std::string murraSdkVersion, Clock clock,
                                                       std::shared_ptr<network::MurraHttpClient> httpClient,
                                                       platform::Nanoseconds requestTimeout)
    : baseUrl_(std::move(baseUrl)),
      appVersion_(std::move(appVersion)),
      murraSdkVersion_(std::move(murraSdkVersion)),
      clock_(std::move(clock)),
      httpClient_(std::move(httpClient)),
      requestTimeout_(requestTimeout) {}

void PerformanceTrackingApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

std::string PerformanceTrackingApiImpl::dataPointBody(const models::LocalId& attemptId, const std::string& eventType,
                                                      const std::string& details, std::int64_t localTime) const {
  // An ordered object keeps the members in the order they are assigned here. `details` is assigned
  // as a string, so its JSON text is escaped instead of nested: {"a":1} is sent as "{\"a\":1}".
  nlohmann::ordered_json body;
  body["application_version"] = appVersion_;
  body["murra_sdk_version"] = murraSdkVersion_;
  body["event_type"] = eventType;
  body["details"] = details;
  body["format_version"] = "2";
  body["attempt_id"] = attemptId.value;
  body["local_time"] = localTime;
  return body.dump();
}

namespace {

// The parameters are taken by value so that the coroutine owns them while it is suspended;
// references could outlive the callable that passed them.
platform::Task<network::Response<std::string>> postWithin(std::shared_ptr<network::MurraHttpClient> client,
                                                          std::string url, std::string body,
                                                          platform::Nanoseconds timeout) {
  auto request = client->post(std::move(url), std::move(body));
  auto response = co_await platform::withTimeout<network::Response<std::string>>(timeout, std::move(request));
  co_return response;
}

}  // namespace

platform::Task<network::Response<network::Nothing>> PerformanceTrackingApiImpl::sendDataPoint(models::LocalId attemptId,
                                                                                              std::string eventType,
                                                                                              std::string details) {
  // The clock is read last, when the body is built.
  std::function<platform::Task<network::Response<std::string>>()> call =
      [client = httpClient_, url = baseUrl_ + "/performance",
       body = dataPointBody(attemptId, eventType, details, clock_()),
       timeout = requestTimeout_]() { return postWithin(client, url, body, timeout); };
  // The callable holds copies and a finished body, so it does not touch this object, and running
  // it again would send the same "local_time".
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

}  // namespace murra::v2::performance_tracking
