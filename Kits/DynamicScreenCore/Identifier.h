#pragma once
// A typed identifier: a raw value (a UUID or a text) tagged by the kind of thing it names, so
// that identifiers of different kinds cannot be mixed up. Equal and hashed by the raw value.
#include <Platform/Core/Uuid.h>

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace orvik {

template <class Kind, class RawValue>
struct Identifier {
  RawValue rawValue{};

  Identifier() = default;
  explicit Identifier(RawValue raw) : rawValue(std::move(raw)) {}
  /// A text identifier can be written as a literal.
  Identifier(const char* text) requires std::is_same_v<RawValue, std::string> : rawValue(text) {}

  /// The raw value's description: the text itself, or the UUID's upper-case text.
  std::string description() const {
    if constexpr (std::is_same_v<RawValue, platform::Uuid>) {
      return rawValue.uppercased();
    } else {
      return rawValue;
    }
  }

  friend bool operator==(const Identifier&, const Identifier&) = default;
  friend auto operator<=>(const Identifier&, const Identifier&) = default;
};

/// The map-key form of an identifier: made from any text, never fails. There is no form made
/// from an integer: every map keyed by identifiers is written with text keys.
struct IdentifierCodingKey {
  std::string stringValue;
  explicit IdentifierCodingKey(std::string text) : stringValue(std::move(text)) {}
  template <class Kind>
  explicit IdentifierCodingKey(const Identifier<Kind, std::string>& id) : stringValue(id.rawValue) {}
  template <class Kind>
  Identifier<Kind, std::string> identifier() const {
    return Identifier<Kind, std::string>(stringValue);
  }
};

// Kinds that only tag identifiers.
struct DynamicConfigurationKind {};
struct NavigationPackKind {};
struct NavigationGraphKind {};
struct PageContainerKind {};
struct NavigationTargetKind {};
struct ContextualStateKind {};
namespace Survey {
struct Question {};
struct Answer {};
}  // namespace Survey

using PageContainerId = Identifier<PageContainerKind, platform::Uuid>;
using ContextualStateId = Identifier<ContextualStateKind, std::string>;
using SurveyQuestionId = Identifier<Survey::Question, std::string>;
using SurveyAnswerId = Identifier<Survey::Answer, std::string>;

}  // namespace orvik

template <class Kind, class RawValue>
struct std::hash<orvik::Identifier<Kind, RawValue>> {
  std::size_t operator()(const orvik::Identifier<Kind, RawValue>& id) const noexcept {
    return std::hash<RawValue>{}(id.rawValue);
  }
};
