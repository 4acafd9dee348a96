#pragma once
// The tracking kit: tracking consent with the attribution token, and the device event sender.
#include <TrackingKit/TrackingEventSender.h>
#include <TrackingKit/TrackingPermission.h>

namespace orvik {

/// Implementations say where they live.
class TrackingKit {
 public:
  virtual ~TrackingKit() = default;

  virtual const TrackingPermission& permission() const = 0;
  virtual const TrackingEventSender& eventSender() const = 0;
};

}  // namespace orvik
