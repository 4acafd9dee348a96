#pragma once
// A decimal number as the wire writes it: a JSON string holding plain decimal text ("12.5",
// "-0.25"), read without a locale (a point as the separator, no grouping) and written in the one
// plain form both ways. Up to 38 significant digits and a power of ten from -128 to 127. The
// coding helpers put one under a key of a JSON object and read it back. Pure value.
#include <nlohmann/json_fwd.hpp>

#include <Platform/Core/Json.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::account {

/// A value of another type than the one read, at `codingPath` (the keys from the document's
/// root).
class TypeMismatchError : public platform::json::JsonError {
 public:
  TypeMismatchError(std::string type, std::vector<std::string> codingPath, const std::string& description)
      : platform::json::JsonError(description), type_(std::move(type)), codingPath_(std::move(codingPath)) {}
  const std::string& type() const { return type_; }
  const std::vector<std::string>& codingPath() const { return codingPath_; }

 private:
  std::string type_;
  std::vector<std::string> codingPath_;
};

class Decimal {
 public:
  /// Zero.
  Decimal() = default;
  /// The whole of `text`: an optional sign, digits with at most one ".", and an optional
  /// exponent ("1.5e3"); nothing for any other text or a number out of range.
  static std::optional<Decimal> parse(std::string_view text);

  /// The plain text: no exponent, no leading or trailing zeros beyond one "0" before the point.
  std::string text() const;

  bool operator==(const Decimal&) const = default;

 private:
  bool negative_ = false;
  std::string digits_ = "0";  // no leading zeros, no trailing zeros unless it is "0"
  int exponent_ = 0;          // the value is digits_ × 10^exponent_
};

/// Writes `value` as a JSON string under `key` of `object`.
void encodeDecimal(nlohmann::json& object, std::string_view key, const Decimal& value);
/// As encodeDecimal when present; nothing when absent.
void encodeDecimalIfPresent(nlohmann::json& object, std::string_view key, const std::optional<Decimal>& value);
/// Reads the JSON string under `key` of `object` as a decimal. A missing key or a member that is
/// not a string fails as any strict read does (platform::json::JsonError); a string that is no
/// decimal fails with TypeMismatchError("Decimal", {key}, "The key <key> couldn't be converted to
/// a Decimal value").
Decimal decodeDecimal(const nlohmann::json& object, std::string_view key);
/// Nothing when the key is missing or null; else as decodeDecimal.
std::optional<Decimal> decodeDecimalIfPresent(const nlohmann::json& object, std::string_view key);

}  // namespace orvik::account
