/*
 * Builds exported status values from the library's enumeration and passes code lookups in both
 * directions to the library. The code table therefore lives in the library, and no numbers are
 * repeated here.
 */
#include <v2/ios/MurraNetworkStatus.h>

using murra::v2::network::Status;

MurraNetworkStatus MurraNetworkStatus::success() { return MurraNetworkStatus(Status::SUCCESS); }
MurraNetworkStatus MurraNetworkStatus::badRequest() { return MurraNetworkStatus(Status::BAD_REQUEST); }
MurraNetworkStatus MurraNetworkStatus::unauthorized() { return MurraNetworkStatus(Status::UNAUTHORIZED); }
MurraNetworkStatus MurraNetworkStatus::forbidden() { return MurraNetworkStatus(Status::FORBIDDEN); }
MurraNetworkStatus MurraNetworkStatus::notFound() { return MurraNetworkStatus(Status::NOT_FOUND); }
MurraNetworkStatus MurraNetworkStatus::conflict() { return MurraNetworkStatus(Status::CONFLICT); }
MurraNetworkStatus MurraNetworkStatus::unprocessableEntity() {
  return MurraNetworkStatus(Status::UNPROCESSABLE_ENTITY);
}
MurraNetworkStatus MurraNetworkStatus::internalServerError() {
  return MurraNetworkStatus(Status::INTERNAL_SERVER_ERROR);
}
MurraNetworkStatus MurraNetworkStatus::unknown() { return MurraNetworkStatus(Status::UNKNOWN); }
MurraNetworkStatusCompanion& MurraNetworkStatus::companion() { return MurraNetworkStatusCompanion::shared(); }

// The full qualification is needed: inside the class a bare `statusCode` would find this method,
// which takes no argument.
std::int32_t MurraNetworkStatus::statusCode() const { return murra::v2::network::statusCode(value()); }

// One shared instance, created on first use; it holds no state, so callers can share it freely.
MurraNetworkStatusCompanion& MurraNetworkStatusCompanion::shared() {
  static MurraNetworkStatusCompanion companion;
  return companion;
}

// Adds no check of its own: the library's lookup picks the status for any integer, and the result
// is only wrapped.
MurraNetworkStatus MurraNetworkStatusCompanion::fromStatusCodeStatusCode(std::int32_t statusCode) const {
  return MurraNetworkStatus(murra::v2::network::fromStatusCode(statusCode));
}
