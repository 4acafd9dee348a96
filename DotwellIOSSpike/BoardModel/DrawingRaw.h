#pragma once
// `DrawingRaw`: one colour-by-numbers picture as it travels through the app (catalog, saves,
// community projects, previews, the editor's exports), and its JSON form:
//
//   {"id": "abc", "difficulty": 2, "colors": {"1": "#ff0000", "2": "00ff00"},
//    "matrix": [[0, 1, 1], [2, -1, 0]]}
//
// "id" (string), "colors" (object of strings) and "matrix" (array of arrays of integers) are
// required; "difficulty" is an optional integer (null reads as absent); other keys are ignored.
// Types are strict: a real such as 1.0 is not an integer, and a wrong type anywhere fails the
// whole record with a JsonError naming where. Colour texts are not checked here (an unreadable
// colour shows as black on the board), and rows of different lengths are kept as they are: the
// record is copied and stored unchanged, and the board decides how to read it.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// A pure value.
struct DrawingRaw {
  std::string id;
  std::optional<std::int64_t> difficulty;
  /// Colour number written as decimal text -> hex colour text.
  std::map<std::string, std::string> colors;
  /// matrix[row][col]; row 0 is the top row.
  std::vector<std::vector<std::int64_t>> matrix;

  friend bool operator==(const DrawingRaw&, const DrawingRaw&) = default;

  /// Parses one JSON text (bounded like every JSON input) and decodes it. Throws
  /// platform::json::JsonError for malformed text or a record that breaks the rules above.
  static DrawingRaw fromJsonText(std::string_view text);
  /// Keys in the order "id", "difficulty" (only when present), "colors", "matrix"; compact.
  std::string toJsonText() const;
};

void to_json(nlohmann::json& json, const DrawingRaw& drawing);
/// Throws platform::json::JsonError when a required key is missing or a value has another type.
void from_json(const nlohmann::json& json, DrawingRaw& drawing);

}  // namespace dotwell
