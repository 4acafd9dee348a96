#pragma once
// Tracking consent: status questions, a stream of status changes, and the request.
#include <Platform/Core/Task.h>
#include <Primitives/AsyncSubject.h>
#include <TrackingKit/TrackingPermissionStatus.h>

#include <string>

namespace orvik {

/// Implementations say where they live.
class TrackingPermission {
 public:
  using StatusStream = AsyncSubject<TrackingPermissionStatus>::Stream;

  virtual ~TrackingPermission() = default;

  /// Anything but not determined.
  virtual bool isDetermined() const = 0;
  virtual bool isAuthorized() const = 0;
  /// "not_determined", "restricted", "denied", "authorized" or "unknown".
  virtual std::string authorizationStatusName() const = 0;
  /// The last known status first, then every change a request makes.
  virtual StatusStream statusStream() const = 0;
  /// Asks for consent when it is not determined; returns whether tracking is authorized once the
  /// request is over. Never throws but the cancellation error of a cancelled caller.
  virtual platform::Task<bool> requestAuthorization() const = 0;
};

}  // namespace orvik
