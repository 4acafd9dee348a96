#pragma once
// Reads of the standard user defaults that keep the stored type: a value stored with another
// type (a text where a Bool or an integer belongs) reads as absent, never converted.
#include <cstdint>
#include <optional>
#include <string_view>

namespace dotwell {

/// The stored Bool, else none.
std::optional<bool> storedBool(std::string_view key);
/// The stored integer, else none.
std::optional<std::int64_t> storedInteger(std::string_view key);

}  // namespace dotwell
