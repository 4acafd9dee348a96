#pragma once
// Told of every event after it was stamped and before it is stored.
namespace orvik::analytics {

struct Event;

/// Called on the analytics manager's queue, never on the main run loop.
class AnalyticsKitObserver {
 public:
  virtual ~AnalyticsKitObserver() = default;
  virtual void eventWillBeSent(const Event& event) = 0;
};

}  // namespace orvik::analytics
