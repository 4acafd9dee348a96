#pragma once
// Sends the description of the device and the advertising identifier as events, and the
// app-transaction record to the attribution service.
#include <functional>
#include <optional>
#include <string>

namespace orvik {

/// Implementations say where they live.
class TrackingEventSender {
 public:
  /// The advertising identifier as lower-case UUID text, or nothing.
  using AdvertisingIdProvider = std::function<std::optional<std::string>()>;

  virtual ~TrackingEventSender() = default;

  /// Sends "device_info" and, when the provider gives one, "advertising_id"; starts the
  /// app-transaction post in the background. Returns at once; never fails.
  virtual void sendDeviceInfo(AdvertisingIdProvider advertisingIdProvider) const = 0;
};

}  // namespace orvik
