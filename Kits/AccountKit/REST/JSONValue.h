#pragma once
// Any one JSON value, as a value type: string, 64-bit integer, real, boolean, array, object or
// null. A number that fits a signed 64-bit integer reads as `int`, any other as `double`.
// Equality is structural; the hash does not depend on the order of an object's members.
// Pure value.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orvik::account {

class JSONValue {
 public:
  enum class Case { string, int_, double_, bool_, array, dictionary, null };
  using Array = std::vector<JSONValue>;
  using Dictionary = std::map<std::string, JSONValue>;

  JSONValue() : value_(nullptr) {}
  JSONValue(std::nullptr_t) : value_(nullptr) {}
  JSONValue(std::string value) : value_(std::move(value)) {}
  JSONValue(const char* value) : value_(std::string(value)) {}
  JSONValue(std::int64_t value) : value_(value) {}
  JSONValue(int value) : value_(std::int64_t{value}) {}
  JSONValue(double value) : value_(value) {}
  JSONValue(bool value) : value_(value) {}
  JSONValue(Array value) : value_(std::move(value)) {}
  JSONValue(Dictionary value) : value_(std::move(value)) {}

  /// An object from members; a repeated key keeps its last value.
  static JSONValue object(std::initializer_list<std::pair<std::string, JSONValue>> members);

  /// The JSON value that `value` encodes to: written as JSON text by its to_json with the default
  /// writer (not a client's CodableHelper), then read back. Throws what writing or reading throws
  /// (platform::json::JsonError for a value JSON cannot carry, nlohmann's errors for a to_json
  /// that fails). The caller includes <nlohmann/json.hpp>.
  template <typename T, typename Json = nlohmann::json>
  static JSONValue fromEncodable(const T& value) {
    return fromEncoded(Json(value));
  }
  /// The same from a JSON document already made.
  static JSONValue fromEncoded(const nlohmann::json& encoded);

  Case kind() const { return static_cast<Case>(value_.index()); }
  bool isString() const { return kind() == Case::string; }
  bool isInt() const { return kind() == Case::int_; }
  bool isDouble() const { return kind() == Case::double_; }
  bool isBool() const { return kind() == Case::bool_; }
  bool isArray() const { return kind() == Case::array; }
  bool isDictionary() const { return kind() == Case::dictionary; }
  bool isNull() const { return kind() == Case::null; }

  std::optional<std::string> stringValue() const;
  std::optional<std::int64_t> intValue() const;
  std::optional<double> doubleValue() const;
  std::optional<bool> boolValue() const;
  std::optional<Array> arrayValue() const;
  std::optional<Dictionary> dictionaryValue() const;

  /// The member of an object; nullptr for a missing key or a value that is not an object.
  const JSONValue* operator[](std::string_view key) const;
  /// The element of an array when 0 <= index < count; nullptr otherwise.
  const JSONValue* operator[](std::int64_t index) const;

  bool operator==(const JSONValue& other) const { return value_ == other.value_; }
  std::size_t hashValue() const;

 private:
  std::variant<std::string, std::int64_t, double, bool, Array, Dictionary, std::nullptr_t> value_;
};

void to_json(nlohmann::json& json, const JSONValue& value);
void from_json(const nlohmann::json& json, JSONValue& value);

}  // namespace orvik::account

template <>
struct std::hash<orvik::account::JSONValue> {
  std::size_t operator()(const orvik::account::JSONValue& value) const noexcept { return value.hashValue(); }
};
