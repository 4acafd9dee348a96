#pragma once
// The HTTP statuses the community services answer with and the library tells apart. Any other
// code, 201 and 204 included, is UNKNOWN: callers read SUCCESS as "exactly 200".
#include <cstdint>
#include <string_view>

namespace murra::v2::network {

enum class Status : std::int8_t {
  SUCCESS,
  BAD_REQUEST,
  UNAUTHORIZED,
  FORBIDDEN,
  NOT_FOUND,
  CONFLICT,
  UNPROCESSABLE_ENTITY,
  INTERNAL_SERVER_ERROR,
  UNKNOWN,
};

/// 200, 400, 401, 403, 404, 409, 422, 500, or -1 for UNKNOWN.
std::int32_t statusCode(Status status);
/// The constant whose code is exactly `code`; UNKNOWN for every other code (and for -1).
Status fromStatusCode(std::int32_t code);
/// The constant's name ("NOT_FOUND").
std::string_view toString(Status status);

}  // namespace murra::v2::network
