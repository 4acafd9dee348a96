#pragma once
// The A/B-test kit's failures.
//
// - unexpectedJSONFormat: the service answered JSON, but not an object of string members with a
//   member "key"; carries the answer's body as text (invalid UTF-8 replaced).
// - invalidVariation: the request's validator rejected the service's variation; carries it.
#include <stdexcept>
#include <string>
#include <string_view>

namespace orvik {

class ABTestError : public std::runtime_error {
 public:
  enum class Case { unexpectedJSONFormat, invalidVariation };

  static ABTestError unexpectedJSONFormat(std::string jsonString);
  static ABTestError invalidVariation(std::string variation);

  Case kind() const { return kind_; }
  /// The body for unexpectedJSONFormat, the variation for invalidVariation.
  const std::string& text() const { return text_; }

 private:
  ABTestError(Case kind, std::string text, const std::string& message);

  Case kind_;
  std::string text_;
};

}  // namespace orvik
