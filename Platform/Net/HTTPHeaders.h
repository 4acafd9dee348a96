#pragma once
// HTTP header fields: names compare case-insensitively, order is kept, a name may repeat
// (`add`), and `set` replaces every field of that name. Names and values that could split a
// header (CR, LF, NUL, or a name that is not an HTTP token) are refused with std::invalid_argument,
// so outside text cannot inject fields. Pure value.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::net {

class HTTPHeaders {
 public:
  using Field = std::pair<std::string, std::string>;

  HTTPHeaders() = default;
  HTTPHeaders(std::initializer_list<Field> fields);

  /// Replaces every field named `name` with one field.
  void set(std::string_view name, std::string_view value);
  /// Appends a field, keeping those of the same name.
  void add(std::string_view name, std::string_view value);
  void remove(std::string_view name);

  /// The first value of `name`.
  std::optional<std::string> value(std::string_view name) const;
  bool contains(std::string_view name) const;

  const std::vector<Field>& fields() const { return fields_; }
  bool empty() const { return fields_.empty(); }
  std::size_t size() const { return fields_.size(); }

  /// True for the fields that carry secrets (Authorization, Cookie, ...) and are never logged.
  static bool isSensitive(std::string_view name);
  static bool namesEqual(std::string_view a, std::string_view b);

  bool operator==(const HTTPHeaders&) const = default;

 private:
  std::vector<Field> fields_;
};

}  // namespace platform::net
