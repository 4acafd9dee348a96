#pragma once
// Where every tracking kit event leaves: the SDK's adapter over its analytics event sender.
#include <string_view>

namespace orvik {

/// Called from the main run loop and from the I/O pool: implementations are thread-safe.
class TrackingKitEventDelegate {
 public:
  virtual ~TrackingKitEventDelegate() = default;

  virtual void sendEvent(std::string_view name, std::string_view value) = 0;
};

}  // namespace orvik
