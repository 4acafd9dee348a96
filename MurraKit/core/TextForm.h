#pragma once
// The textual form of the library's values, used for logs and in failure messages:
// "Name(field=value, other=value)". An absent value prints "null", a truth value "true" or
// "false", a number in decimal, a list as "[a, b]", a map as "{key=value}", and a nested value
// in its own textual form (found through `toString` beside its type).
#include <cxxabi.h>

#include <charconv>
#include <concepts>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <typeinfo>

namespace murra::core {

/// The text form of an object that has none of its own (a provider the app implements): its
/// class name, "@" and its address in hexadecimal, as a runtime prints an object. Inline: the
/// app's own providers inherit it without reaching a hidden symbol of the library.
inline std::string objectDescription(const void* object, const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string text = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  char address[2 * sizeof(std::uintptr_t) + 1];
  const auto end = std::to_chars(address, address + sizeof(address), reinterpret_cast<std::uintptr_t>(object), 16).ptr;
  return text + "@0x" + std::string(address, end);
}

inline std::string textOf(const std::string& value) { return value; }
inline std::string textOf(bool value) { return value ? "true" : "false"; }
template <std::integral T>
requires(!std::same_as<T, bool>) std::string textOf(T value) { return std::to_string(value); }
template <class T>
requires requires(const T& v) { toString(v); }
std::string textOf(const T& value) { return std::string(toString(value)); }
template <class T>
std::string textOf(const std::optional<T>& value) {
  return value ? textOf(*value) : std::string("null");
}
template <class T>
std::string textOf(const std::vector<T>& values) {
  std::string text = "[";
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) text += ", ";
    text += textOf(values[i]);
  }
  return text + "]";
}
template <class K, class V>
std::string textOf(const std::map<K, V>& values) {
  std::string text = "{";
  bool first = true;
  for (const auto& [k, v] : values) {
    if (!first) text += ", ";
    first = false;
    text += textOf(k) + "=" + textOf(v);
  }
  return text + "}";
}

/// Builds "Name(a=1, b=x)" one field at a time.
class TextForm {
 public:
  explicit TextForm(std::string_view name) : text_(name) { text_ += '('; }

  template <class T>
  TextForm& field(std::string_view name, const T& value) {
    if (!first_) text_ += ", ";
    first_ = false;
    text_ += name;
    text_ += '=';
    text_ += textOf(value);
    return *this;
  }

  std::string str() const { return text_ + ')'; }

 private:
  std::string text_;
  bool first_ = true;
};

}  // namespace murra::core
