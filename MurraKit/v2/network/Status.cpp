/*
 * Maps Status values to HTTP codes and names, and codes back to values, through one constant
 * table.
 */
#include <v2/network/Status.h>

#include <array>
#include <utility>

namespace murra::v2::network {

namespace {

struct Entry {
  Status status;
  std::int32_t code;
  std::string_view name;
};

// Declaration order: fromStatusCode walks it and takes the first match.
constexpr std::array<Entry, 9> kEntries{{
    {Status::SUCCESS, 200, "SUCCESS"},
    {Status::BAD_REQUEST, 400, "BAD_REQUEST"},
    {Status::UNAUTHORIZED, 401, "UNAUTHORIZED"},
    {Status::FORBIDDEN, 403, "FORBIDDEN"},
    {Status::NOT_FOUND, 404, "NOT_FOUND"},
    {Status::CONFLICT, 409, "CONFLICT"},
    {Status::UNPROCESSABLE_ENTITY, 422, "UNPROCESSABLE_ENTITY"},
    {Status::INTERNAL_SERVER_ERROR, 500, "INTERNAL_SERVER_ERROR"},
    {Status::UNKNOWN, -1, "UNKNOWN"},
}};

}  // namespace

// The enumerator's value is the row index, unchecked, so the rows must follow the enum's order and
// a new enumerator needs its row at the same position.
std::int32_t statusCode(Status status) { return kEntries[static_cast<std::size_t>(status)].code; }

Status fromStatusCode(std::int32_t code) {
  for (const auto& entry : kEntries) {
    if (entry.code == code) return entry.status;
  }
  // Unlisted codes do not survive a round trip: 503 becomes UNKNOWN, whose code is -1.
  return Status::UNKNOWN;
}

std::string_view toString(Status status) { return kEntries[static_cast<std::size_t>(status)].name; }

}  // namespace murra::v2::network
