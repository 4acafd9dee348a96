#pragma once
// Strict reads shared by the content records' decoders (internal to this module).
//
// The rules every content record follows: a required key must be present, non-null and of its
// JSON type; an optional key that is absent or null reads as empty; an optional key present with
// another type fails just as a required one does. Integers must be JSON integers (1.0 is not one)
// within the signed 64-bit range. Every failure throws platform::json::JsonError naming the key
// path, so the caller can say exactly what was wrong with a file.
#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell::content_json {

using nlohmann::json;
using platform::json::JsonError;

using platform::json::kindOf;
[[noreturn]] void fail(std::string_view path, std::string_view key, std::string_view expected, const json* found);
/// The messages `fail` throws: for the value at `at` (a full key path), of kind `found`, or missing.
std::string wrongTypeMessage(std::string_view at, std::string_view expected, std::string_view found);
std::string missingMessage(std::string_view at, std::string_view expected);

/// The member under `key`, or nullptr when it is absent or null.
inline const json* member(const json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}
const json& requireMember(const json& object, std::string_view key, std::string_view path, std::string_view expected);

void requireObject(const json& value, std::string_view path);

std::string asString(const json& value, std::string_view path, std::string_view key);
std::int64_t asInt(const json& value, std::string_view path, std::string_view key);
bool asBool(const json& value, std::string_view path, std::string_view key);
std::vector<std::string> asStringArray(const json& value, std::string_view path, std::string_view key);
std::map<std::string, std::string> asColors(const json& value, std::string_view path, std::string_view key);
std::vector<std::vector<std::int64_t>> asMatrix(const json& value, std::string_view path, std::string_view key);

template <typename F>
auto required(const json& object, std::string_view key, std::string_view path, std::string_view expected, F read) {
  return read(requireMember(object, key, path, expected), path, key);
}
template <typename F>
auto optional(const json& object, std::string_view key, std::string_view path, F read)
    -> std::optional<decltype(read(object, path, key))> {
  if (const json* value = member(object, key)) return read(*value, path, key);
  return std::nullopt;
}

/// `path` + "." + `key`, or `key` alone at the top.
std::string join(std::string_view path, std::string_view key);

}  // namespace dotwell::content_json
