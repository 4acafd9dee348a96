/*
 * Maps the platform's raw authorization status to the kits' three-way consent and, separately, to
 * the name events carry, so restricted and denied merge in one mapping and stay apart in the
 * other.
 */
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
  // The switch has no default, so a value cast from outside the enumerators lands here and reads
  // as no consent.
  return "denied";
}

TrackingPermissionStatus permissionStatus(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined:
      return TrackingPermissionStatus::notDetermined;
    case TrackingAuthorizationStatus::Authorized:
      return TrackingPermissionStatus::granted;
    case TrackingAuthorizationStatus::Restricted:
    case TrackingAuthorizationStatus::Denied:
      return TrackingPermissionStatus::denied;
  }
  return TrackingPermissionStatus::denied;  // a value newer than this code
}

std::string_view authorizationStatusName(TrackingAuthorizationStatus status) {
  switch (status) {
    case TrackingAuthorizationStatus::NotDetermined:
      return "not_determined";
    case TrackingAuthorizationStatus::Restricted:
      return "restricted";
    case TrackingAuthorizationStatus::Denied:
      return "denied";
    case TrackingAuthorizationStatus::Authorized:
      return "authorized";
  }
  // A raw value of 7, for example, gives "unknown" here, while permissionStatus() turns the same
  // value into denied.
  return "unknown";
}

}  // namespace orvik
