/*
 * Awaits the permission's answer, then gives the same boolean to the observers and the caller.
 */
#include <OrvikPublishingSDK/TrackingAuthorizationRequester.h>

#include <TrackingKit/TrackingPermission.h>

#include <stdexcept>

namespace orvik {

TrackingAuthorizationRequester::TrackingAuthorizationRequester(std::shared_ptr<const TrackingPermission> permission)
    : permission_(std::move(permission)) {
  if (!permission_) throw std::invalid_argument("TrackingAuthorizationRequester needs a tracking permission");
}

platform::Task<bool> TrackingAuthorizationRequester::requestTrackingAuthorization() {
  const bool authorized = co_await permission_->requestAuthorization();
  // Listed after the await, so an observer added while the request was pending is told too; a
  // request that throws tells none.
  for (const auto& observer : observers_.allObjects()) observer->attRequestTrackingAuthorizationCompleted(authorized);
  co_return authorized;
}

}  // namespace orvik
