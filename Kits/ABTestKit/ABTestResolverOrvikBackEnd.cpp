/*
 * Asks the service for one test's variation and turns the reply into a decision or an exception.
 * fetchValue builds the request, awaits it under a time limit, checks the size, parses the body
 * and lets variationOf judge its shape. It makes one attempt and stores nothing; falling back to a
 * default is left to the engine, which catches what is thrown here.
 */
#include <ABTestKit/ABTestError.h>
#include <ABTestKit/ABTestLogger.h>
#include <ABTestKit/ABTestResolverOrvikBackEnd.h>
#include <ABTestKit/LogText.h>
#include <Platform/Core/Json.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Net/URLError.h>
#include <fmt/core.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace orvik {

namespace {

constexpr std::string_view kResolverCategory = "ABTestResolver";
constexpr std::string_view kFunction = "fetchValue(_:)";

/// The variation when `answer` is an object of string members with "key"; nothing otherwise.
std::optional<std::string> variationOf(const nlohmann::json& answer) {
  // {"key": "B", "note": "x"} yields "B", while {"key": "B", "n": 1} yields nothing because one
  // member is not a string.
  if (!answer.is_object()) return std::nullopt;
  for (const auto& [name, member] : answer.items()) {
    if (!member.is_string()) return std::nullopt;
  }
  const auto found = answer.find("key");
  // An empty object passes the loop above and is turned down here.
  if (found == answer.end()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

ABTestResolverOrvikBackEnd::ABTestResolverOrvikBackEnd(std::string installationId, std::string appVersion,
                                                       platform::net::URL baseURL,
                                                       std::string orvikRegionalizedAppToken,
                                                       std::shared_ptr<platform::net::HTTPClient> client)
    : installationId_(std::move(installationId)),
      appVersion_(std::move(appVersion)),
      baseURL_(std::move(baseURL)),
      orvikRegionalizedAppToken_(std::move(orvikRegionalizedAppToken)),
      client_(std::move(client)) {}

// The coroutine reads members after it resumes, so the resolver must outlive the await; the
// engine's resolveCore ensures this by holding a shared pointer to it.
platform::Task<ABTestValue> ABTestResolverOrvikBackEnd::fetchValue(std::string key) {
  platform::net::URLRequest request(platform::net::URLBuilder(baseURL_).appendingPathSegment("v1").build(), "POST");
  request.headers.set("Content-Type", "application/json; charset=utf-8");
  request.headers.set("Accept", "application/json; charset=utf-8");
  request.headers.set("X-Device-Type", "ios");
  request.headers.set("X-App-Key", orvikRegionalizedAppToken_);
  request.headers.set("X-App-Version", appVersion_);
  request.body = platform::json::write(nlohmann::json{{"installation_id", installationId_}, {"abtest_key", key}});
  // This limit travels with the request; withTimeout below bounds the whole exchange as well, so a
  // reply that trickles in cannot go on for ever.
  request.timeoutInterval = kTimeout;

  auto& client = client_ ? *client_ : platform::net::HTTPClient::shared();
  platform::net::Response response;
  bool timedOut = false;
  try {
    response = co_await platform::withTimeout(platform::Clock::shared(), kTimeout, client.data(std::move(request)));
  } catch (const platform::TimeoutError&) {
    timedOut = true;
  }
  if (timedOut) {
    // Turns the clock's timeout into the error type used for network failures. The wording has the
    // seconds written out, so it must change together with kTimeout.
    throw platform::net::URLError(platform::net::URLError::TimedOut,
                                  "the A/B-testing service did not answer within 60 seconds");
  }

  const auto& body = response.body;
  // The status is not examined: whatever body arrives is read, so a decision-shaped body is
  // taken under any status and an error page fails as a body that is not a decision.
  if (body.size() > kMaxAnswerBytes) {
    // A body of exactly 65,536 bytes still passes; one byte more ends here, before any parsing.
    throw platform::net::URLError(
        platform::net::URLError::DataLengthExceedsMaximum,
        fmt::format("the A/B-testing service's answer of {} bytes is over the limit of {} bytes", body.size(),
                    kMaxAnswerBytes));
  }

  // A body that is not JSON throws from here and leaves fetchValue as it is, without the log line
  // below.
  const auto answer = platform::json::parse(body, kMaxAnswerBytes);
  if (auto variation = variationOf(answer)) {
    ABTestLogger::log(LogLevel::info, "Resolved key: " + key + ", variation: " + logText(*variation), kResolverCategory,
                      kFunction);
    // The variation is moved only now, after the log line has read it.
    co_return ABTestValue{key, std::move(*variation), false};
  }
  ABTestLogger::log(LogLevel::error, "Error: Cannot decode json variation: " + logText(body), kResolverCategory,
                    kFunction);
  // The error keeps the whole body, with invalid UTF-8 replaced, unlike the shortened quote in the
  // log.
  throw ABTestError::unexpectedJSONFormat(utf8Lossy(body));
}

}  // namespace orvik
