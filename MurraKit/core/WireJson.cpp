/*
 * Reads typed members out of a JSON object and throws as soon as one does not fit. The typed
 * readers go through requireMember, which checks the container, then presence, then null, and they
 * add their own type check. The 32-bit reader builds on the 64-bit one and narrows the range.
 */
#include <core/WireJson.h>

#include <nlohmann/json.hpp>

#include <limits>

namespace murra::core {

namespace {

[[noreturn]] void fail(std::string_view key, std::string_view expected) {
  throw WireJsonError("member \"" + std::string(key) + "\" is not " + std::string(expected));
}

}  // namespace

void requireObject(const nlohmann::ordered_json& json, std::string_view what) {
  if (!json.is_object()) throw WireJsonError(std::string(what) + " is not a JSON object");
}

const nlohmann::ordered_json& requireMember(const nlohmann::ordered_json& object, std::string_view key) {
  requireObject(object, "value holding \"" + std::string(key) + "\"");
  const auto it = object.find(std::string(key));
  // An explicit null counts as absent, so both give the same "missing member" message rather than
  // a type error.
  if (it == object.end() || it->is_null()) throw WireJsonError("missing member \"" + std::string(key) + "\"");
  return *it;
}

// The pointer refers into `object`, so it is valid only while that object lives and is not
// changed.
const nlohmann::ordered_json* optionalMember(const nlohmann::ordered_json& object, std::string_view key) {
  requireObject(object, "value holding \"" + std::string(key) + "\"");
  const auto it = object.find(std::string(key));
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

std::string wireString(const nlohmann::ordered_json& object, std::string_view key) {
  const auto& value = requireMember(object, key);
  if (!value.is_string()) fail(key, "a string");
  return value.get<std::string>();
}

bool wireBool(const nlohmann::ordered_json& object, std::string_view key) {
  const auto& value = requireMember(object, key);
  if (!value.is_boolean()) fail(key, "a boolean");
  return value.get<bool>();
}

std::int64_t wireInt64(const nlohmann::ordered_json& object, std::string_view key) {
  const auto& value = requireMember(object, key);
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    // The parser keeps non-negative integers as unsigned, so the upper bound is tested before the
    // cast: 9223372036854775808 is one too large and would otherwise turn negative.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) fail(key, "a 64-bit integer");
    return static_cast<std::int64_t>(u);
  }
  // Negative integers arrive here; a real such as 1.0 is refused even though its value is whole.
  if (!value.is_number_integer()) fail(key, "an integer");
  return value.get<std::int64_t>();
}

std::int32_t wireInt32(const nlohmann::ordered_json& object, std::string_view key) {
  const std::int64_t value = wireInt64(object, key);
  // 2147483648 passes wireInt64 but fails here instead of wrapping to a negative number.
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    fail(key, "a 32-bit integer");
  return static_cast<std::int32_t>(value);
}

}  // namespace murra::core
