#pragma once
// The uploader of one batch, as the analytics manager sees it.
#include <AnalyticsKit/Event.h>
#include <Platform/Core/Task.h>
#include <Platform/Net/URL.h>

#include <optional>
#include <vector>

namespace orvik::analytics {

/// Owned by the analytics manager and used on its queue; a request runs on the HTTP client.
class AnalyticsKitRequestHandler {
 public:
  virtual ~AnalyticsKitRequestHandler() = default;

  virtual std::optional<platform::net::URL> overrideUrl() const = 0;
  virtual void setOverrideUrl(std::optional<platform::net::URL> url) = 0;
  /// Posts the batch; throws RequestHandlerError unless the endpoint accepted it.
  virtual platform::Task<void> sendRequest(std::vector<Event> events) = 0;
};

}  // namespace orvik::analytics
