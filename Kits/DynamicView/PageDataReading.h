#pragma once
// How the renderer reads page data: an absent key or a value of the wrong kind gives the empty
// value of its field (no text, no number, false), never an exception; numbers may be given as
// texts of digits, and booleans read as the phone's boolean reading of a value (true, a non-zero
// number, or a text starting with Y, y, T, t or a digit 1-9).
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik::pagedata {

/// One value of page data as a record reads it: nothing (absent, null, or a list or object where
/// a single value is read), a boolean, a number or a text. The reading functions below take one
/// either from a parsed page or straight from the parser's events, so both read alike.
struct Scalar {
  enum class Kind : std::uint8_t { none, boolean, number, text };
  Kind kind = Kind::none;
  bool flag = false;
  double value = 0;
  std::string_view chars{};  // lives as long as what it was read from
};

/// The value as a scalar (lists and objects read as none).
Scalar scalarOf(const nlohmann::json& value);
/// The member as a scalar; none when `object` is no object or lacks it.
Scalar scalar(const nlohmann::json& object, const char* key);
std::optional<std::string> text(const Scalar& value);
std::optional<std::string_view> textView(const Scalar& value);
std::optional<double> number(const Scalar& value);
std::int32_t integer(const Scalar& value);
bool boolean(const Scalar& value);

/// The member, or nullptr when `object` is no object or lacks it (a JSON null counts as absent).
const nlohmann::json* member(const nlohmann::json& object, const char* key);
bool has(const nlohmann::json& object, const char* key);
std::optional<std::string> text(const nlohmann::json& object, const char* key);
/// As `text`, without a copy: the view lives as long as `object`.
std::optional<std::string_view> textView(const nlohmann::json& object, const char* key);
std::optional<double> number(const nlohmann::json& object, const char* key);
double numberOr(const nlohmann::json& object, const char* key, double fallback);
std::int32_t integer(const nlohmann::json& object, const char* key);
bool boolean(const nlohmann::json& object, const char* key);
/// The texts of an array member (non-text entries skipped).
std::vector<std::string> texts(const nlohmann::json& object, const char* key);
/// The numbers of an array member (entries that are not numbers skipped).
std::vector<double> numbers(const nlohmann::json& object, const char* key);

}  // namespace orvik::pagedata
