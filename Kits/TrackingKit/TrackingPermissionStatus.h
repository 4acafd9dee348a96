#pragma once
// The tracking consent as the kits see it, and how the platform's raw status maps to it and to
// the names events carry.
#include <Platform/System/TrackingAuthorization.h>

#include <string_view>

namespace orvik {

enum class TrackingPermissionStatus { notDetermined, granted, denied };

std::string_view toString(TrackingPermissionStatus status);

/// restricted, denied and unknown values are `denied`; authorized is `granted`.
TrackingPermissionStatus permissionStatus(platform::system::TrackingAuthorizationStatus status);
/// "not_determined", "restricted", "denied", "authorized", or "unknown" for any other value.
std::string_view authorizationStatusName(platform::system::TrackingAuthorizationStatus status);

}  // namespace orvik
