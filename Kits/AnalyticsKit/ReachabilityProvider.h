#pragma once
// Whether the network path is usable: stamped into every event as its `online` flag. It never
// holds an upload back; a failed upload goes again with the next event's batch.

namespace orvik::analytics {

/// Any thread.
class ReachabilityProvider {
 public:
  virtual ~ReachabilityProvider() = default;
  virtual bool isReachable() const = 0;
};

}  // namespace orvik::analytics
