/*
 * Converts parsed JSON values into plain C++ values and throws a JsonError that names the place of
 * the first value that does not fit. A caller looks a key up with requireMember and hands the
 * result to one of the converters, and their failures all pass through fail, which builds the text
 * from the path and key. The converters return copies, but requireMember returns a reference into
 * the document, which must therefore outlive it. No state is kept between calls.
 */
#include <Content/ContentJson.h>

#include <fmt/format.h>

#include <limits>

namespace dotwell::content_json {

// An empty side adds no dot: "a" and "b" give "a.b", while "" and "b" give "b". requireObject
// relies on this when it passes an empty key to name the path itself.
std::string join(std::string_view path, std::string_view key) {
  if (path.empty()) return std::string(key);
  if (key.empty()) return std::string(path);
  return fmt::format("{}.{}", path, key);
}

std::string wrongTypeMessage(std::string_view at, std::string_view expected, std::string_view found) {
  return fmt::format("\"{}\": expected {}, found {}", at, expected, found);
}

std::string missingMessage(std::string_view at, std::string_view expected) {
  return fmt::format("\"{}\": missing, expected {}", at, expected);
}

// Throws on both paths and never returns; callers use the value right after their check on that
// basis. A null found means the key is absent, otherwise the message states the kind that was met.
void fail(std::string_view path, std::string_view key, std::string_view expected, const json* found) {
  if (found == nullptr) throw JsonError(missingMessage(join(path, key), expected));
  throw JsonError(wrongTypeMessage(join(path, key), expected, kindOf(*found)));
}

const json& requireMember(const json& object, std::string_view key, std::string_view path, std::string_view expected) {
  const json* value = member(object, key);
  // The key is looked up again so that one which is present, though member gave null for it, is
  // reported with its kind and not as missing.
  if (value == nullptr) fail(path, key, expected, object.contains(key) ? &object.at(std::string(key)) : nullptr);
  return *value;
}

void requireObject(const json& value, std::string_view path) {
  if (!value.is_object()) fail(path, "", "an object", &value);
}

std::string asString(const json& value, std::string_view path, std::string_view key) {
  if (!value.is_string()) fail(path, key, "a string", &value);
  return value.get_ref<const std::string&>();
}

std::int64_t asInt(const json& value, std::string_view path, std::string_view key) {
  // Unsigned values come first because the library's is_number_integer is also true for them, and
  // a plain conversion would wrap large ones. So 9223372036854775808 is refused here, -5 passes
  // below, and 1.0 is refused as a floating-point number.
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      fail(path, key, "an integer within 64 bits", &value);
    }
    return static_cast<std::int64_t>(u);
  }
  if (!value.is_number_integer()) fail(path, key, "an integer", &value);
  return value.get<std::int64_t>();
}

bool asBool(const json& value, std::string_view path, std::string_view key) {
  if (!value.is_boolean()) fail(path, key, "a boolean", &value);
  return value.get<bool>();
}

std::vector<std::string> asStringArray(const json& value, std::string_view path, std::string_view key) {
  if (!value.is_array()) fail(path, key, "an array of strings", &value);
  std::vector<std::string> out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const json& item = value[i];
    // One wrong item fails the whole array, named by its position: the third item under "ids" is
    // reported as "ids[2]".
    if (!item.is_string()) fail(path, fmt::format("{}[{}]", key, i), "a string", &item);
    out.push_back(item.get_ref<const std::string&>());
  }
  return out;
}

std::map<std::string, std::string> asColors(const json& value, std::string_view path, std::string_view key) {
  if (!value.is_object()) fail(path, key, "an object of strings", &value);
  std::map<std::string, std::string> out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!it->is_string()) fail(path, fmt::format("{}.{}", key, it.key()), "a string", &*it);
    // The object's keys arrive sorted, so each insertion goes at the end.
    out.emplace_hint(out.end(), it.key(), it->get_ref<const std::string&>());
  }
  return out;
}

// Rows may differ in length or be empty; nothing here checks that the matrix is rectangular.
std::vector<std::vector<std::int64_t>> asMatrix(const json& value, std::string_view path, std::string_view key) {
  if (!value.is_array()) fail(path, key, "an array of arrays of integers", &value);
  std::vector<std::vector<std::int64_t>> out;
  out.reserve(value.size());
  for (std::size_t r = 0; r < value.size(); ++r) {
    const json& row = value[r];
    if (!row.is_array()) fail(path, fmt::format("{}[{}]", key, r), "an array of integers", &row);
    const auto* cells = row.get_ptr<const json::array_t*>();
    std::vector<std::int64_t>& outRow = out.emplace_back();
    outRow.reserve(cells->size());
    for (const json& cell : *cells) {
      // The common cases first, without building the cell's path: the parser stores
      // non-negative numbers as unsigned, so most cells arrive that way.
      if (cell.is_number_unsigned()) {
        const auto u = cell.get_ref<const json::number_unsigned_t&>();
        // A larger value skips the continue and drops to the asInt call at the end of the loop,
        // which throws. There outRow.size() serves as the column, since each earlier cell added
        // exactly one entry: with two stored in row 1, the path ends in "[1][2]".
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          outRow.push_back(static_cast<std::int64_t>(u));
          continue;
        }
      } else if (cell.is_number_integer()) {
        outRow.push_back(cell.get_ref<const json::number_integer_t&>());
        continue;
      }
      // Anything else fails, naming the cell.
      outRow.push_back(asInt(cell, path, fmt::format("{}[{}][{}]", key, r, outRow.size())));
    }
  }
  return out;
}

}  // namespace dotwell::content_json
