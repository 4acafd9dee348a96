#pragma once
// Helpers over nlohmann::json that every JSON client shares.
//
// - Strict typed reads: an integer read refuses reals (even 1.0 written as a real) and values
//   beyond the signed 64-bit range; a real read accepts integers; optional reads take a missing
//   key or a JSON null as absent. Wrong types throw JsonError naming the key path and the type.
// - Key conversion between camelCase and snake_case, applied to keys of nested objects only.
// - A writer that formats the way the phone's JSON encoder does ("/" escaped as "\/" by default,
//   `"key" : value` with two-space indent when pretty, integral reals without a fraction).
// - A bounded parser that turns every bad input into a JsonError.
//
// Object key order: `nlohmann::json` keeps keys sorted (byte order) and `nlohmann::ordered_json`
// keeps insertion order; the writer writes keys in the container's order unless `sortedKeys`.
#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::json {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What kind of value `value` is, as error messages name it: "null", "a boolean", "an integer",
/// "a real number", "a string", "an array", "an object".
std::string_view kindOf(const nlohmann::json& value);

// Strict reads from an object. `path` names where `obj` sits in the document (for example
// "profile.avatar"); it only appears in error messages.
std::int64_t requireInt(const nlohmann::json& obj, std::string_view key, std::string_view path = {});
double requireReal(const nlohmann::json& obj, std::string_view key, std::string_view path = {});
std::string requireString(const nlohmann::json& obj, std::string_view key, std::string_view path = {});
bool requireBool(const nlohmann::json& obj, std::string_view key, std::string_view path = {});

std::optional<std::int64_t> optionalInt(const nlohmann::json& obj, std::string_view key, std::string_view path = {});
std::optional<double> optionalReal(const nlohmann::json& obj, std::string_view key, std::string_view path = {});
std::optional<std::string> optionalString(const nlohmann::json& obj, std::string_view key, std::string_view path = {});
std::optional<bool> optionalBool(const nlohmann::json& obj, std::string_view key, std::string_view path = {});

/// "userId" -> "user_id", "URLString" -> "url_string", "appleID" -> "apple_id"; digits stay
/// with the word before them ("value2x" is unchanged). Leading and trailing underscores are kept.
std::string toSnakeCase(std::string_view camel);
/// "user_id" -> "userId", "url_string" -> "urlString". A key without an inner underscore is
/// returned unchanged; leading and trailing underscores are kept.
std::string toCamelCase(std::string_view snake);

/// Rewrites the keys of every object, however deeply nested in objects and arrays; values are
/// never touched. Throws JsonError when two keys of one object convert to the same key.
nlohmann::json convertKeysToSnakeCase(const nlohmann::json& value);
nlohmann::ordered_json convertKeysToSnakeCase(const nlohmann::ordered_json& value);
nlohmann::json convertKeysFromSnakeCase(const nlohmann::json& value);
nlohmann::ordered_json convertKeysFromSnakeCase(const nlohmann::ordered_json& value);

struct WriteOptions {
  bool prettyPrinted = false;
  bool sortedKeys = false;
  bool escapeSlashes = true;
};

/// Throws JsonError for values JSON cannot carry: non-finite reals, strings that are not
/// valid UTF-8, binary values.
std::string write(const nlohmann::json& value, WriteOptions options = {});
std::string write(const nlohmann::ordered_json& value, WriteOptions options = {});

inline constexpr std::size_t kDefaultMaxBytes = 16 * 1024 * 1024;
/// Deeper nesting than this is refused, as the phone's parser refuses it.
inline constexpr std::size_t kMaxDepth = 512;

/// How deep and how wide a JSON text may be before it is parsed at all.
struct ShapeLimits {
  std::size_t maxDepth = kMaxDepth;
  /// Object members in the whole text.
  std::size_t maxMembers = SIZE_MAX;
  /// Members of any one object.
  std::size_t maxObjectMembers = SIZE_MAX;
};

/// A text beyond one of its ShapeLimits; `limit` is the bound that was passed.
class JsonShapeError : public JsonError {
 public:
  enum class Bound { depth, members, objectMembers };
  JsonShapeError(Bound bound, std::size_t limit, const std::string& what)
      : JsonError(what), bound(bound), limit(limit) {}
  Bound bound;
  std::size_t limit;
};

/// One pass over the text, linear in its size and without recursion, that throws JsonShapeError
/// when it nests or spreads beyond `limits`; it looks only at brackets, colons and strings, so text
/// that is not JSON at all passes (the parse then names the fault).
void checkShape(std::string_view text, const ShapeLimits& limits);

/// Parses one JSON text (no comments, no trailing content). Throws JsonError for malformed
/// text, text longer than `maxBytes`, or nesting deeper than kMaxDepth.
nlohmann::json parse(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes);
/// As parse(), for text whose size and shape the caller has already bounded with checkShape
/// (at most kMaxDepth deep): only the parse itself, its faults as JsonError.
nlohmann::json parseChecked(std::string_view text);
/// As parse(), with nullopt instead of an exception.
std::optional<nlohmann::json> tryParse(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes);

}  // namespace platform::json
