#pragma once
// How the model reads and writes JSON.
//
// Reading: unknown keys are ignored; a JSON null counts as absent for an optional key and is an
// error for a required one; integers are strict (a fractional number is no integer) while a real
// accepts integers; enum texts match exactly. Every failure is a `ModelDecodingError` naming the
// key path ("portrait.views[2].viewParameters.alpha"), built only when a failure happens.
//
// Member names: page files use the declared names exactly. Configuration documents and
// page-container files also accept lower snake case ("navigation_pack"), converted member by
// member; the keys of map-valued members are data and are never converted.
//
// Writing: `nlohmann::ordered_json` objects in the declared key order. Every writer gets the
// user information of its encoder (a JSON object); only "useLegacyEncodingUserInfoKey" holding
// the boolean true is the legacy-encoding flag.
#include "DynamicScreenCore/Identifier.h"

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace orvik {

/// A record that cannot be read. `what()` is "JSON key \"path\": detail".
class ModelDecodingError : public platform::json::JsonError {
 public:
  explicit ModelDecodingError(std::string detail, std::string path = {});
  /// Puts the key (or "[index]") of the enclosing value in front of the path.
  void prependKey(std::string_view key);
  void prependIndex(std::size_t index);
  const std::string& path() const { return path_; }
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  void rebuild();
  std::string detail_;
  std::string path_;
  std::string message_;
};

/// A record that cannot be written (a button that cannot be translated, for one).
class ModelEncodingError : public platform::json::JsonError {
 public:
  using platform::json::JsonError::JsonError;
};

inline constexpr const char* kUseLegacyEncodingUserInfoKey = "useLegacyEncodingUserInfoKey";
/// True when the user information holds the boolean true under the legacy-encoding key.
bool usesLegacyEncoding(const nlohmann::json& userInfo);
/// The user information of the page-data writer: the legacy-encoding flag set.
const nlohmann::json& legacyEncodingUserInfo();
/// No user information at all.
const nlohmann::json& emptyUserInfo();

enum class MemberNames {
  Exact,      // page files
  SnakeCase,  // configuration documents and page-container files: snake case converted
};

/// Reads the members of one JSON object.
class ObjectReader {
 public:
  /// Throws when `value` is no object.
  explicit ObjectReader(const nlohmann::json& value, MemberNames names = MemberNames::Exact);

  MemberNames names() const { return names_; }
  /// The member's value, or nullptr when it is absent. A JSON null is returned as is.
  const nlohmann::json* find(std::string_view key) const;
  /// The member's value; throws when it is absent or null.
  const nlohmann::json& require(std::string_view key) const;
  /// The member's value, or nullptr when it is absent or null.
  const nlohmann::json* optional(std::string_view key) const;

  std::string requireString(std::string_view key) const;
  std::optional<std::string> optionalString(std::string_view key) const;
  bool requireBool(std::string_view key) const;
  std::optional<bool> optionalBool(std::string_view key) const;
  double requireReal(std::string_view key) const;
  std::optional<double> optionalReal(std::string_view key) const;
  std::int64_t requireInt(std::string_view key) const;
  std::optional<std::int64_t> optionalInt(std::string_view key) const;
  std::vector<std::string> requireStrings(std::string_view key) const;
  std::optional<std::vector<std::string>> optionalStrings(std::string_view key) const;
  std::map<std::string, std::string> requireStringMap(std::string_view key) const;

  /// Reads a nested value with `read(value)`, prefixing the key to any failure's path.
  template <class Read>
  auto nested(std::string_view key, Read&& read) const -> decltype(read(std::declval<const nlohmann::json&>())) {
    const nlohmann::json& value = require(key);
    try {
      return read(value);
    } catch (ModelDecodingError& error) {
      error.prependKey(key);
      throw;
    }
  }
  /// As nested(), with nullopt when the member is absent or null.
  template <class Read>
  auto optionalNested(std::string_view key, Read&& read) const
      -> std::optional<decltype(read(std::declval<const nlohmann::json&>()))> {
    const nlohmann::json* value = optional(key);
    if (!value) return std::nullopt;
    try {
      return read(*value);
    } catch (ModelDecodingError& error) {
      error.prependKey(key);
      throw;
    }
  }

 private:
  const nlohmann::json& object_;
  MemberNames names_;
  // Snake-case documents: the converted member names, in the object's order.
  std::vector<std::pair<std::string, const nlohmann::json*>> converted_;
};

/// Reads every element of a JSON array with `read(element)`; failures name the index.
template <class Read>
auto readArray(const nlohmann::json& value, Read&& read)
    -> std::vector<decltype(read(std::declval<const nlohmann::json&>()))> {
  if (!value.is_array()) {
    throw ModelDecodingError(std::string("expected an array, found ") + std::string(platform::json::kindOf(value)));
  }
  std::vector<decltype(read(std::declval<const nlohmann::json&>()))> out;
  out.reserve(value.size());
  std::size_t index = 0;
  for (const auto& element : value) {
    try {
      out.push_back(read(element));
    } catch (ModelDecodingError& error) {
      error.prependIndex(index);
      throw;
    }
    ++index;
  }
  return out;
}

std::string readString(const nlohmann::json& value);
double readReal(const nlohmann::json& value);
std::int64_t readInt(const nlohmann::json& value);
bool readBool(const nlohmann::json& value);

/// An empty ordered JSON object with room for `members` members. Its members are pairs with a
/// const key, which the vector copies (value subtree included) instead of moving when it grows;
/// writers reserve their largest member count so that building a page copies no subtree.
nlohmann::ordered_json objectWithRoom(std::size_t members);

/// Appends a member to an ordered object. Writers add each member once (declared names, or the
/// keys of a map), so this skips the duplicate search `emplace` runs over the members so far.
template <class Key, class Value>
void putMember(nlohmann::ordered_json& object, Key&& key, Value&& value) {
  object.get_ref<nlohmann::ordered_json::object_t&>().emplace_back(std::piecewise_construct,
                                                                   std::forward_as_tuple(std::forward<Key>(key)),
                                                                   std::forward_as_tuple(std::forward<Value>(value)));
}

/// An ordered JSON array of texts.
nlohmann::ordered_json stringArray(const std::vector<std::string>& texts);
/// An ordered JSON object of texts, keys unchanged.
nlohmann::ordered_json stringMap(const std::map<std::string, std::string>& map);

/// An identifier writes its bare raw value: the text, or the UUID's upper-case text.
template <class Kind, class Raw>
nlohmann::ordered_json toJson(const Identifier<Kind, Raw>& id) {
  return nlohmann::ordered_json(id.description());
}

/// Combines hashes the way boost does.
inline std::size_t hashCombine(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

/// Bounds of what the model reads: a JSON file's size and how deeply follow-up actions nest.
inline constexpr std::size_t kMaxModelFileBytes = 16 * 1024 * 1024;
inline constexpr int kMaxFollowUpDepth = 32;

}  // namespace orvik
