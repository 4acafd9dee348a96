#pragma once
// The tracking kit's event sender: "device_info" with the device description, "advertising_id",
// and, on systems from version 16, a POST of {"app_key", "installation_id", "device_info",
// "app_transaction"} to the attribution service's "/app-transaction" (no flag, no retry: each
// call sends again). Failures are logged, never thrown to the caller; a failed post is an error
// status, a transport failure or a silent service (bounded by 60 s).
#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Task.h>
#include <TrackingKit/TrackingEventSender.h>
#include <TrackingKit/TrackingKitEventDelegate.h>
#include <TrackingKit/TrackingKitSettings.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace orvik {

/// Any thread: immutable but for its posts, which run on the I/O pool and are cancelled and
/// waited for when the sender goes.
class TrackingEventSenderImpl final : public TrackingEventSender {
 public:
  static constexpr platform::Nanoseconds kTimeout = std::chrono::seconds(60);
  /// An app-transaction record larger than this is not sent.
  static constexpr std::size_t kMaxRecordBytes = 64 * 1024;

  /// The attribution service answered with a status outside 200...299.
  class Errors : public std::runtime_error {
   public:
    enum class Case { appTransactionSendingError };
    explicit Errors(int statusCode);
    Case kind() const { return Case::appTransactionSendingError; }
    int statusCode() const { return statusCode_; }

   private:
    int statusCode_;
  };

  TrackingEventSenderImpl(std::string installationId, std::string appId,
                          std::shared_ptr<TrackingKitEventDelegate> eventSender, TrackingKitSettings settings = {});
  ~TrackingEventSenderImpl() override;

  void sendDeviceInfo(AdvertisingIdProvider advertisingIdProvider) const override;

  /// The device description's JSON text, or nothing (logged) when it cannot be encoded.
  std::optional<std::string> makeDeviceInfoPayloadData() const;
  /// Builds and posts the app-transaction body around `deviceInfo`; logs its own failures.
  platform::Task<void> sendAppTransactionInfo(std::string deviceInfo) const;
  /// Whether the system has app-transaction records (system version 16 or later).
  static bool isAppTransactionAvailable();

  const std::string& installationId() const { return installationId_; }
  const std::string& appId() const { return appId_; }

 private:
  std::string installationId_;
  std::string appId_;
  std::shared_ptr<TrackingKitEventDelegate> eventSender_;
  TrackingKitSettings settings_;
  mutable platform::CoroutineScope posts_;  // the app-transaction posts under way
};

}  // namespace orvik
