#pragma once
// Whether the network path is usable: stamped into every event as its `online` flag, and the
// signal that lets events held back while offline go out once the path is back.
#include <functional>

namespace orvik::analytics {

/// Any thread.
class ReachabilityProvider {
 public:
  virtual ~ReachabilityProvider() = default;
  virtual bool isReachable() const = 0;
  /// `callback` runs (on any thread) each time the path becomes usable; replaces any earlier one.
  virtual void setOnReachable(std::function<void()> callback) = 0;
};

}  // namespace orvik::analytics
