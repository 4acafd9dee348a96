#pragma once
// Palette keys of a drawing's colour table: "3", "+3", "-3", "07" read as whole decimal numbers
// in the 64-bit range; anything else ("three", "3a", "", "+-3") is not a key.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dotwell {

inline std::optional<std::int64_t> parsePaletteKey(std::string_view text) {
  // One sign at most: from_chars takes "-" but not "+", so "+" is dropped first and "+-3" refused.
  const bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  const auto digits = !plus && !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace dotwell
