#pragma once
// A property-list value: what user defaults store and property lists hold. It keeps its type:
// an integer is never confused with a real of the same size (2 and 2.0 differ), a date is a date.
#include <chrono>
#include <concepts>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class DefaultsValue {
 public:
  using Date = std::chrono::system_clock::time_point;
  using Data = std::vector<std::uint8_t>;
  using Array = std::vector<DefaultsValue>;
  using Dictionary = std::map<std::string, DefaultsValue>;
  using Storage = std::variant<bool, std::int64_t, double, std::string, Date, Data, Array, Dictionary>;

  DefaultsValue() : value_(false) {}
  DefaultsValue(bool value) : value_(value) {}
  template <std::integral T>
  requires(!std::same_as<T, bool>) DefaultsValue(T value) : value_(static_cast<std::int64_t>(value)) {}
  template <std::floating_point T>
  DefaultsValue(T value) : value_(static_cast<double>(value)) {}
  DefaultsValue(std::string value) : value_(std::move(value)) {}
  DefaultsValue(std::string_view value) : value_(std::string(value)) {}
  DefaultsValue(const char* value) : value_(std::string(value)) {}
  DefaultsValue(Date value) : value_(value) {}
  DefaultsValue(Data value) : value_(std::move(value)) {}
  DefaultsValue(Array value) : value_(std::move(value)) {}
  DefaultsValue(Dictionary value) : value_(std::move(value)) {}

  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isInteger() const { return std::holds_alternative<std::int64_t>(value_); }
  bool isReal() const { return std::holds_alternative<double>(value_); }
  bool isString() const { return std::holds_alternative<std::string>(value_); }
  bool isDate() const { return std::holds_alternative<Date>(value_); }
  bool isData() const { return std::holds_alternative<Data>(value_); }
  bool isArray() const { return std::holds_alternative<Array>(value_); }
  bool isDictionary() const { return std::holds_alternative<Dictionary>(value_); }

  /// Each is set only when the value has exactly that type (no conversions).
  std::optional<bool> boolValue() const { return get<bool>(); }
  std::optional<std::int64_t> integerValue() const { return get<std::int64_t>(); }
  std::optional<double> realValue() const { return get<double>(); }
  std::optional<std::string> stringValue() const { return get<std::string>(); }
  std::optional<Date> dateValue() const { return get<Date>(); }
  std::optional<Data> dataValue() const { return get<Data>(); }
  std::optional<Array> arrayValue() const { return get<Array>(); }
  std::optional<Dictionary> dictionaryValue() const& { return get<Dictionary>(); }
  /// Moved out of a value about to go, without a copy.
  std::optional<Dictionary> dictionaryValue() && {
    if (auto* value = std::get_if<Dictionary>(&value_)) return std::move(*value);
    return std::nullopt;
  }

  /// For visiting without copies.
  const Storage& storage() const { return value_; }

  bool operator==(const DefaultsValue& other) const { return value_ == other.value_; }

 private:
  template <class T>
  std::optional<T> get() const {
    if (const T* value = std::get_if<T>(&value_)) return *value;
    return std::nullopt;
  }

  Storage value_;
};

/// "integer", "real"...: for error messages and logs.
std::string_view typeName(const DefaultsValue& value);

}  // namespace platform
