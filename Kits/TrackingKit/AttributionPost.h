#pragma once
// One POST to an attribution service, where only the answer's status counts: the body goes out,
// the answer's body is ignored. Bounded by `timeout` on the socket (real time) and on the shared
// clock, so a silent service ends in an error either way.
#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {
class HTTPClient;
}

namespace orvik::tracking {

/// The answer's HTTP status. Throws platform::net::URLError for a URL that does not parse, a
/// transport failure, or no answer within `timeout`. `client` null: the shared client.
platform::Task<int> postForStatus(std::shared_ptr<platform::net::HTTPClient> client, std::string url,
                                  std::optional<std::string> contentType, std::string body,
                                  platform::Nanoseconds timeout, std::string serviceName);

}  // namespace orvik::tracking
