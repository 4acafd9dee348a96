#pragma once
// The tracking kit as the facade builds it, once per process: the permission half over the
// platform's tracking authorization, the event sender, and the kit's logger delegate.
#include <TrackingKit/TrackingEventSenderImpl.h>
#include <TrackingKit/TrackingKit.h>
#include <TrackingKit/TrackingKitEventDelegate.h>
#include <TrackingKit/TrackingKitLoggerDelegate.h>
#include <TrackingKit/TrackingKitSettings.h>
#include <TrackingKit/TrackingPermissionImpl.h>

#include <memory>
#include <string>

namespace platform {
class UserDefaults;
}

namespace orvik {

/// Any thread: immutable once built; its parts say where they run.
class TrackingKitImpl final : public TrackingKit {
 public:
  /// Reads the platform status once to seed the status subject, builds both halves and sets the
  /// kit's logger delegate (replacing any earlier one). Never fails.
  TrackingKitImpl(std::string installationId, std::string appId, bool isFirstLaunch,
                  std::shared_ptr<TrackingKitEventDelegate> eventDelegate,
                  std::shared_ptr<TrackingKitLoggerDelegate> loggerDelegate,
                  std::shared_ptr<platform::UserDefaults> userDefaults, TrackingKitSettings settings = {});
  /// Over a ready permission; otherwise the same.
  TrackingKitImpl(std::string installationId, std::string appId, std::shared_ptr<TrackingPermission> permission,
                  std::shared_ptr<TrackingKitEventDelegate> eventDelegate,
                  std::shared_ptr<TrackingKitLoggerDelegate> loggerDelegate, TrackingKitSettings settings = {});

  const TrackingPermission& permission() const override { return *permission_; }
  const TrackingEventSender& eventSender() const override { return *eventSender_; }

 private:
  std::shared_ptr<TrackingPermission> permission_;
  std::shared_ptr<TrackingEventSender> eventSender_;
};

}  // namespace orvik
