#include <TrackingKit/TrackingPermissionStatus.h>

namespace orvik {

using platform::system::TrackingAuthorizationStatus;

std::string_view toString(TrackingPermissionStatus status) {
  switch (status) {
    case TrackingPermissionStatus::notDetermined:
      return "notDetermined";
    case TrackingPermissionStatus::granted:
      return "granted";
    case TrackingPermissionStatus::denied:
      return "denied";
  }
  return "denied";
}

TrackingPermissionStatus permissionStatus(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::notDetermined:
      return TrackingPermissionStatus::notDetermined;
    case TrackingAuthorizationStatus::authorized:
      return TrackingPermissionStatus::granted;
    case TrackingAuthorizationStatus::restricted:
    case TrackingAuthorizationStatus::denied:
      return TrackingPermissionStatus::denied;
  }
  return TrackingPermissionStatus::denied;  // a value newer than this code
}

std::string_view authorizationStatusName(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::notDetermined:
      return "not_determined";
    case TrackingAuthorizationStatus::restricted:
      return "restricted";
    case TrackingAuthorizationStatus::denied:
      return "denied";
    case TrackingAuthorizationStatus::authorized:
      return "authorized";
  }
  return "unknown";
}

}  // namespace orvik
