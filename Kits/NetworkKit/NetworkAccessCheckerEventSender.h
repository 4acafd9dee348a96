#pragma once
// Where the network access check's event goes: the facade passes an adapter over the SDK's
// analytics event sender.
#include <string_view>

namespace orvik {

/// Called on the checker's queue.
class NetworkAccessCheckerEventSender {
 public:
  virtual ~NetworkAccessCheckerEventSender() = default;

  virtual void sendEvent(std::string_view name, std::string_view value) = 0;
};

}  // namespace orvik
