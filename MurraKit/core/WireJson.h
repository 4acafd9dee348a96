#pragma once
// Strict reads of the members of a service's JSON object, as the wire models decode them: a
// required member must be present and not null; a string must be a string, a boolean a boolean,
// an integer an integer (never a real) within the member's width. Anything else throws
// `WireJsonError` naming the member, so a decoder can drop the one object.
//
// Objects are `nlohmann::ordered_json`, so a member kept as JSON (a post's "data") keeps the
// order in which the service sent its members. Pure functions.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace murra::core {

class WireJsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws WireJsonError unless `json` is an object; `what` names it in the message.
void requireObject(const nlohmann::ordered_json& json, std::string_view what);
/// The member, present and not null; throws WireJsonError otherwise.
const nlohmann::ordered_json& requireMember(const nlohmann::ordered_json& object, std::string_view key);
/// The member, or nullptr when it is absent or null.
const nlohmann::ordered_json* optionalMember(const nlohmann::ordered_json& object, std::string_view key);

std::string wireString(const nlohmann::ordered_json& object, std::string_view key);
bool wireBool(const nlohmann::ordered_json& object, std::string_view key);
std::int32_t wireInt32(const nlohmann::ordered_json& object, std::string_view key);
std::int64_t wireInt64(const nlohmann::ordered_json& object, std::string_view key);

}  // namespace murra::core
