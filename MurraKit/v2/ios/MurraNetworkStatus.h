#pragma once
// The exported HTTP status of the community library's responses, and its companion that looks a
// status up by code. Exported under names of their own, without the MurraKit prefix. Pure values.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitEnumeration.h>

#include <v2/network/Status.h>

#include <array>
#include <cstdint>

class MurraNetworkStatusCompanion;

class MURRAKIT_EXPORT MurraNetworkStatus : public MurraKitEnumeration<MurraNetworkStatus, murra::v2::network::Status> {
 public:
  static constexpr std::array<const char*, 9> kNames{
      "SUCCESS",  "BAD_REQUEST",          "UNAUTHORIZED",          "FORBIDDEN", "NOT_FOUND",
      "CONFLICT", "UNPROCESSABLE_ENTITY", "INTERNAL_SERVER_ERROR", "UNKNOWN"};

  explicit MurraNetworkStatus(murra::v2::network::Status status) : MurraKitEnumeration(status) {}

  static MurraNetworkStatus success();
  static MurraNetworkStatus badRequest();
  static MurraNetworkStatus unauthorized();
  static MurraNetworkStatus forbidden();
  static MurraNetworkStatus notFound();
  static MurraNetworkStatus conflict();
  static MurraNetworkStatus unprocessableEntity();
  static MurraNetworkStatus internalServerError();
  static MurraNetworkStatus unknown();
  static MurraNetworkStatusCompanion& companion();

  /// 200 … 500, or -1 for UNKNOWN.
  std::int32_t statusCode() const;
};

class MURRAKIT_EXPORT MurraNetworkStatusCompanion {
 public:
  static MurraNetworkStatusCompanion& shared();
  /// The status whose code is exactly `statusCode`; UNKNOWN for any other code.
  MurraNetworkStatus fromStatusCodeStatusCode(std::int32_t statusCode) const;
};
