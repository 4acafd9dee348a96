/*
 * Assembles the kit from its permission half and its event sender, which share one event delegate.
 * The first constructor builds the permission and delegates to the second, which builds the sender
 * and installs the logger delegate.
 */
#include <Platform/System/TrackingAuthorization.h>
#include <TrackingKit/Logger.h>
#include <TrackingKit/TrackingKitImpl.h>

#include <utility>

namespace orvik {

// Arguments used twice are copied, not moved: the evaluation order of call arguments is
// unspecified, so a move could empty one before its other use. `userDefaults` and `loggerDelegate`
// are used once and can be moved.
TrackingKitImpl::TrackingKitImpl(std::string installationId, std::string appId, bool isFirstLaunch,
                                 std::shared_ptr<TrackingKitEventDelegate> eventDelegate,
                                 std::shared_ptr<TrackingKitLoggerDelegate> loggerDelegate,
                                 std::shared_ptr<platform::UserDefaults> userDefaults, TrackingKitSettings settings)
    : TrackingKitImpl(installationId, appId,
                      std::make_shared<TrackingPermissionImpl>(
                          appId, installationId, isFirstLaunch, eventDelegate, std::move(userDefaults),
                          std::make_shared<AsyncSubject<TrackingPermissionStatus>>(permissionStatus(
                              platform::system::TrackingAuthorization::shared().trackingAuthorizationStatus())),
                          settings),
                      eventDelegate, std::move(loggerDelegate), settings) {}

TrackingKitImpl::TrackingKitImpl(std::string installationId, std::string appId,
                                 std::shared_ptr<TrackingPermission> permission,
                                 std::shared_ptr<TrackingKitEventDelegate> eventDelegate,
                                 std::shared_ptr<TrackingKitLoggerDelegate> loggerDelegate,
                                 TrackingKitSettings settings)
    : permission_(std::move(permission)),
      eventSender_(std::make_shared<TrackingEventSenderImpl>(std::move(installationId), std::move(appId),
                                                             std::move(eventDelegate), std::move(settings))) {
  // Runs after both halves are built, so a message logged during their construction goes to the
  // earlier delegate, if there is one.
  tracking::Logger::setDelegate(std::move(loggerDelegate));
}

}  // namespace orvik
