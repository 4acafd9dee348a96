#pragma once
// Checks of a value against the constraints an API description can attach to a string, a
// number or a list. A check hands the value back unchanged or throws one ValidationError naming
// every constraint the value broke. Stateless; any thread.
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

namespace orvik::account {

struct StringRule {
  std::optional<std::int64_t> minLength = std::nullopt;
  std::optional<std::int64_t> maxLength = std::nullopt;
  /// Searched case-insensitively anywhere in the value (ECMAScript syntax).
  std::optional<std::string> pattern = std::nullopt;
};

template <typename T>
struct NumericRule {
  std::optional<T> minimum = std::nullopt;
  bool exclusiveMinimum = false;
  std::optional<T> maximum = std::nullopt;
  bool exclusiveMaximum = false;
  std::optional<T> multipleOf = std::nullopt;
};

struct ArrayRule {
  std::optional<std::int64_t> minItems = std::nullopt;
  std::optional<std::int64_t> maxItems = std::nullopt;
  bool uniqueItems = false;
};

enum class StringValidationErrorKind { minLength, maxLength, pattern };
enum class NumericValidationErrorKind { minimum, maximum, multipleOf };
enum class ArrayValidationErrorKind { minItems, maxItems, uniqueItems };

template <typename K>
class ValidationError : public std::runtime_error {
 public:
  explicit ValidationError(std::set<K> kinds) : std::runtime_error("validation failed"), kinds_(std::move(kinds)) {}
  const std::set<K>& kinds() const { return kinds_; }

 private:
  std::set<K> kinds_;
};

class Validator {
 public:
  Validator() = delete;

  /// Length counts user-perceived characters (a letter with combining marks is one).
  static const std::string& validate(const std::string& value, const StringRule& rule);

  template <typename T>
  requires std::is_arithmetic_v<T>
  static T validate(T value, const NumericRule<T>& rule) {
    std::set<NumericValidationErrorKind> failed;
    if (rule.minimum && (rule.exclusiveMinimum ? *rule.minimum >= value : *rule.minimum > value)) {
      failed.insert(NumericValidationErrorKind::minimum);
    }
    if (rule.maximum && (rule.exclusiveMaximum ? value >= *rule.maximum : value > *rule.maximum)) {
      failed.insert(NumericValidationErrorKind::maximum);
    }
    if (rule.multipleOf) {
      bool multiple = false;
      if constexpr (std::is_floating_point_v<T>) {
        multiple = std::remainder(value, *rule.multipleOf) == 0;  // NaN for a divisor of 0
      } else if (*rule.multipleOf == 0) {
        multiple = value == 0;
      } else if (std::is_signed_v<T> && *rule.multipleOf == T(-1)) {
        // Every integer is a multiple of -1; the remainder of the lowest value by -1 overflows
        // (undefined behaviour, a trap on x86), so it is never computed.
        multiple = true;
      } else {
        multiple = value % *rule.multipleOf == 0;
      }
      if (!multiple) failed.insert(NumericValidationErrorKind::multipleOf);
    }
    if (!failed.empty()) throw ValidationError<NumericValidationErrorKind>(std::move(failed));
    return value;
  }

  template <typename T>
  static const std::vector<T>& validate(const std::vector<T>& values, const ArrayRule& rule) {
    std::set<ArrayValidationErrorKind> failed;
    const auto count = static_cast<std::int64_t>(values.size());
    if (rule.minItems && count < *rule.minItems) failed.insert(ArrayValidationErrorKind::minItems);
    if (rule.maxItems && count > *rule.maxItems) failed.insert(ArrayValidationErrorKind::maxItems);
    if (rule.uniqueItems) {
      std::unordered_set<T> unique(values.begin(), values.end());
      if (unique.size() < values.size()) failed.insert(ArrayValidationErrorKind::uniqueItems);
    }
    if (!failed.empty()) throw ValidationError<ArrayValidationErrorKind>(std::move(failed));
    return values;
  }
};

}  // namespace orvik::account
