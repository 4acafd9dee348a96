/*
 * Posts one batch of events as JSON and reports the outcome by returning normally or throwing.
 * `sendRequest` builds the body, asks `uploadUrl` for the target and awaits the client; a
 * transport failure and an error status each get a log line and their own `RequestHandlerError`
 * case.
 */
#include <AnalyticsKit/AnalyticsKitLogger.h>
#include <AnalyticsKit/AnalyticsKitRequestHandlerImpl.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/LogExcerpt.h>
#include <Platform/Core/Utf8.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLBuilder.h>
#include <fmt/format.h>

#include <nlohmann/json.hpp>

namespace orvik::analytics {

namespace {
constexpr std::string_view kRequestHandlerCategory = "AnalyticsKitRequestHandler";
constexpr std::string_view kFunction = "sendRequest(withEvents:)";

/// The endpoint's answer for the failure line: its text escaped and cut as every quoted answer
/// is, or "<undecodable>" when it is not UTF-8.
std::string responseText(const std::string& body) {
  // The replacement leaves valid UTF-8 unchanged, so a difference means the body held invalid
  // bytes.
  if (platform::replacingInvalidUtf8(body) != body) return "<undecodable>";
  return platform::logExcerpt(body);
}
}  // namespace

// A null client selects the shared one. A client passed in is not owned and must outlive the
// handler.
AnalyticsKitRequestHandlerImpl::AnalyticsKitRequestHandlerImpl(AnalyticsKitConfiguration configuration,
                                                               platform::net::HTTPClient* client)
    : configuration_(std::move(configuration)), client_(client ? client : &platform::net::HTTPClient::shared()) {}

platform::net::URL AnalyticsKitRequestHandlerImpl::uploadUrl() const {
  // The override is the complete target: unlike the base URL, it gets no "insert" appended.
  if (overrideUrl_) return *overrideUrl_;
  return platform::net::URLBuilder(configuration_.baseUrl).appendingPathSegment("insert").build();
}

platform::Task<void> AnalyticsKitRequestHandlerImpl::sendRequest(std::vector<Event> events) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& event : events) list.push_back(event.jsonDictionary());
  // The double braces make an object, {"events": [...]}: the inner pair of a string and a value is
  // read as a key with its member.
  const nlohmann::json body = {{"events", std::move(list)}};

  platform::net::URLRequest request(uploadUrl(), "POST");
  request.timeoutInterval = std::chrono::seconds(60);
  request.headers.set("Content-Type", "application/json");
  request.headers.set("X-Device-Type", "ios");
  request.headers.set("X-App-Version", configuration_.appVersion);
  request.headers.set("X-App-Key", configuration_.regionalizedAppToken);
  if (configuration_.apiKey) request.headers.set("Authorization", "Bearer " + *configuration_.apiKey);
  request.body = platform::json::write(body);

  platform::net::Response response;
  try {
    response = co_await client_->data(std::move(request));
  } catch (...) {
    const auto error = std::current_exception();
    AnalyticsKitLogger::log(LogLevel::error, "Send events error", kRequestHandlerCategory, kFunction, error);
    // Status 0 marks a failure that came without an HTTP answer.
    throw RequestHandlerError(RequestHandlerError::Case::sendRequestError, 0,
                              "sending the events failed: " + platform::describeError(error));
  }
  // Any final status below 400 is success: a 3xx left after the redirects counts as delivered.
  const int status = response.statusCode();
  // So 399 still returns normally and 400 throws.
  if (status >= 400) {
    AnalyticsKitLogger::log(
        LogLevel::error,
        fmt::format("HTTPRequest returned {} status code; response = {}", status, responseText(response.body)),
        kRequestHandlerCategory, kFunction);
    // The exception carries just the status; the excerpt of the answer goes to the log alone.
    throw RequestHandlerError(RequestHandlerError::Case::httpResponseError, status,
                              fmt::format("the events endpoint answered {}", status));
  }
}

}  // namespace orvik::analytics
