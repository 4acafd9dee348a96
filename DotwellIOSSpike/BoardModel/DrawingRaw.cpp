/*
 * Converts drawings between JSON text and the in-memory record, checking types strictly on the way
 * in. Reading goes from fromJsonText through the parser to from_json, which the library's get call
 * finds by argument type. Writing has two separate paths, to_json for a JSON value and toJsonText
 * for text, so a new field has to be added to both as well as to from_json.
 */
#include <BoardModel/DrawingRaw.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <limits>

namespace dotwell {
namespace {

using nlohmann::json;
using platform::json::JsonError;

using platform::json::kindOf;

// The result refers into obj and lives only as long as it does. A key holding null counts as
// present here; the caller's type check then refuses it.
const json& requiredMember(const json& obj, const char* key, std::string_view expected) {
  const auto it = obj.find(key);
  if (it == obj.end()) throw JsonError(fmt::format("DrawingRaw \"{}\": missing, expected {}", key, expected));
  return *it;
}

// The library also reports unsigned numbers as integers, so the first test must exclude them or a
// large value would wrap to a negative one. Thus -3 returns at once, 5 passes the range check, and
// 9223372036854775808 is refused.
std::int64_t cellValue(const json& v, std::size_t row, std::size_t col) {
  if (v.is_number_integer() && !v.is_number_unsigned()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return static_cast<std::int64_t>(u);
    throw JsonError(fmt::format("DrawingRaw \"matrix\"[{}][{}]: integer out of range", row, col));
  }
  throw JsonError(fmt::format("DrawingRaw \"matrix\"[{}][{}]: expected an integer, found {}", row, col, kindOf(v)));
}

}  // namespace

void from_json(const json& j, DrawingRaw& drawing) {
  if (!j.is_object()) throw JsonError(fmt::format("DrawingRaw: expected an object, found {}", kindOf(j)));

  // Decoding fills a local record that is moved out only at the end, so a throw part way leaves
  // the caller's drawing as it was.
  DrawingRaw out;

  const json& id = requiredMember(j, "id", "a string");
  if (!id.is_string()) throw JsonError(fmt::format("DrawingRaw \"id\": expected a string, found {}", kindOf(id)));
  out.id = id.get<std::string>();

  out.difficulty = platform::json::optionalInt(j, "difficulty", "DrawingRaw");

  const json& colors = requiredMember(j, "colors", "an object");
  if (!colors.is_object()) {
    throw JsonError(fmt::format("DrawingRaw \"colors\": expected an object, found {}", kindOf(colors)));
  }
  for (const auto& [key, value] : colors.items()) {
    if (!value.is_string()) {
      throw JsonError(fmt::format("DrawingRaw \"colors\".\"{}\": expected a string, found {}", key, kindOf(value)));
    }
    // The JSON object iterates in sorted key order, the same order as this map, so the end is the
    // right hint and spares a search for each insert.
    out.colors.emplace_hint(out.colors.end(), key, value.get<std::string>());
  }

  const json& matrix = requiredMember(j, "matrix", "an array of arrays of integers");
  if (!matrix.is_array()) {
    throw JsonError(fmt::format("DrawingRaw \"matrix\": expected an array, found {}", kindOf(matrix)));
  }
  out.matrix.reserve(matrix.size());
  for (std::size_t r = 0; r < matrix.size(); ++r) {
    const json& row = matrix[r];
    if (!row.is_array()) {
      throw JsonError(fmt::format("DrawingRaw \"matrix\"[{}]: expected an array, found {}", r, kindOf(row)));
    }
    std::vector<std::int64_t> cells;
    cells.reserve(row.size());
    for (std::size_t c = 0; c < row.size(); ++c) cells.push_back(cellValue(row[c], r, c));
    out.matrix.push_back(std::move(cells));
  }

  drawing = std::move(out);
}

void to_json(json& j, const DrawingRaw& drawing) {
  j = json::object();
  j["id"] = drawing.id;
  // An absent difficulty writes no key at all, not a null.
  if (drawing.difficulty) j["difficulty"] = *drawing.difficulty;
  j["colors"] = drawing.colors;
  j["matrix"] = drawing.matrix;
}

DrawingRaw DrawingRaw::fromJsonText(std::string_view text) { return platform::json::parse(text).get<DrawingRaw>(); }

// Does not go through to_json, because that object type sorts its keys and would put "colors"
// before "id".
std::string DrawingRaw::toJsonText() const {
  // Insertion order, so the keys come out as the record lists them.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["id"] = id;
  if (difficulty) j["difficulty"] = *difficulty;
  j["colors"] = colors;
  j["matrix"] = matrix;
  return platform::json::write(j);
}

}  // namespace dotwell
