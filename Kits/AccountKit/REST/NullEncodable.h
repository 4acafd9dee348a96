#pragma once
// A field that a model either leaves out, writes as JSON null, or writes with a value.
// `encodeField` writes it into an object (nothing for encodeNothing); reading a value that is
// not a Wrapped gives encodeNull for JSON null and encodeNothing otherwise. Pure value.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <variant>

namespace orvik::account {

template <typename Wrapped>
class NullEncodable {
 public:
  enum class Case { encodeNothing, encodeNull, encodeValue };

  static NullEncodable encodeNothing() { return NullEncodable(std::monostate{}); }
  static NullEncodable encodeNull() { return NullEncodable(nullptr); }
  static NullEncodable encodeValue(Wrapped value) { return NullEncodable(std::move(value)); }

  Case kind() const { return static_cast<Case>(value_.index()); }
  const Wrapped* value() const { return std::get_if<Wrapped>(&value_); }

  bool operator==(const NullEncodable&) const = default;
  std::size_t hashValue() const {
    const std::size_t index = value_.index();
    const Wrapped* v = value();
    return v ? index ^ (std::hash<Wrapped>{}(*v) << 2) : index;
  }

  /// Writes the field into `object` under `key` as described above.
  template <typename BasicJson>
  void encodeField(BasicJson& object, std::string_view key) const {
    if (kind() == Case::encodeNothing) return;
    if (const Wrapped* v = value()) {
      object[std::string(key)] = *v;
    } else {
      object[std::string(key)] = nullptr;
    }
  }

  template <typename BasicJson>
  static NullEncodable decode(const BasicJson& json) {
    try {
      return encodeValue(json.template get<Wrapped>());
    } catch (const std::exception&) {
      return json.is_null() ? encodeNull() : encodeNothing();
    }
  }

 private:
  explicit NullEncodable(std::variant<std::monostate, std::nullptr_t, Wrapped> value) : value_(std::move(value)) {}
  std::variant<std::monostate, std::nullptr_t, Wrapped> value_;
};

}  // namespace orvik::account
