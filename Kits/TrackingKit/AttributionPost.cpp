/*
 * Sends one POST and hands back the bare HTTP status, leaving it to the caller to decide which
 * statuses count as success.
 */
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLError.h>
#include <TrackingKit/AttributionPost.h>
#include <fmt/core.h>

#include <chrono>

namespace orvik::tracking {

platform::Task<int> postForStatus(std::shared_ptr<platform::net::HTTPClient> client, std::string url,
                                  std::optional<std::string> contentType, std::string body,
                                  platform::Nanoseconds timeout, std::string serviceName) {
  // The error names the service and leaves the URL text out, and nothing is sent.
  auto parsed = platform::net::URL::parse(url);
  if (!parsed || !parsed->isHTTP()) {
    throw platform::net::URLError(platform::net::URLError::BadURL,
                                  fmt::format("the {} URL setting is not an http(s) URL", serviceName));
  }
  platform::net::URLRequest request(std::move(*parsed), "POST");
  if (contentType) request.headers.set("Content-Type", *contentType);
  request.body = std::move(body);
  request.timeoutInterval = timeout;

  // The reference stays valid across the co_await because the coroutine's frame owns `client`.
  auto& session = client ? *client : platform::net::HTTPClient::shared();
  platform::net::Response response;
  bool timedOut = false;
  try {
    response = co_await platform::withTimeout(platform::Clock::shared(), timeout, session.data(std::move(request)));
  } catch (const platform::TimeoutError&) {
    timedOut = true;
  }
  if (timedOut) {
    // The cast drops fractions: 60 s reads as "60", 1500 ms as "1".
    throw platform::net::URLError(platform::net::URLError::TimedOut,
                                  fmt::format("the {} did not answer within {} seconds", serviceName,
                                              std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
  }
  // A 404 or 500 is a normal result here, not an exception; the callers test for 200 to 299
  // themselves.
  co_return response.statusCode();
}

}  // namespace orvik::tracking
