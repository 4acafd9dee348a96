/*
 * Reads fields of parsed JSON leniently, turning each value into a Scalar first and converting
 * that to the wanted type. The functions that take a key look the member up and hand its Scalar to
 * the overload of the same name, so the conversion rules live in one place. Array readers fetch
 * the member themselves and filter its entries. Text in a Scalar is borrowed from the JSON value,
 * which must outlive it unchanged.
 */
#include <DynamicView/PageDataReading.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvik::pagedata {

namespace {
// from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
// Parsing stops at the first character that doesn't fit and ignores the rest: " +12px" gives 12,
// while "px" gives nothing.
std::optional<double> numberFromText(std::string_view s) {
  const std::size_t start = s.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return std::nullopt;
  double d = 0;
  const char* first = s.data() + start;
  if (*first == '+') ++first;
  const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), d);
  if (ec != std::errc() || ptr == first) return std::nullopt;
  return d;
}
}  // namespace

Scalar scalarOf(const nlohmann::json& v) {
  if (v.is_boolean()) return {.kind = Scalar::Kind::boolean, .flag = v.get<bool>()};
  // Whole numbers become doubles too, so those beyond 2^53 in size may be rounded.
  if (v.is_number()) return {.kind = Scalar::Kind::number, .value = v.get<double>()};
  if (v.is_string()) return {.kind = Scalar::Kind::text, .chars = v.get_ref<const std::string&>()};
  return {};
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

Scalar scalar(const nlohmann::json& object, const char* key) {
  const auto* v = member(object, key);
  return v == nullptr ? Scalar{} : scalarOf(*v);
}

// Unlike member, this counts a key whose value is null as present.
bool has(const nlohmann::json& object, const char* key) { return object.is_object() && object.contains(key); }

std::optional<std::string_view> textView(const Scalar& value) {
  if (value.kind != Scalar::Kind::text) return std::nullopt;
  return value.chars;
}

std::optional<std::string> text(const Scalar& value) {
  if (value.kind != Scalar::Kind::text) return std::nullopt;
  return std::string(value.chars);
}

std::optional<double> number(const Scalar& value) {
  std::optional<double> d;
  switch (value.kind) {
    case Scalar::Kind::number:
      d = value.value;
      break;
    case Scalar::Kind::boolean:
      d = value.flag ? 1.0 : 0.0;
      break;
    case Scalar::Kind::text:
      d = numberFromText(value.chars);
      break;
    case Scalar::Kind::none:
      break;
  }
  // from_chars also reads texts such as "inf" and "nan"; dropping them here keeps the later cast
  // to an integer defined.
  if (d && !std::isfinite(*d)) return std::nullopt;
  return d;
}

// Unreadable values give 0. Fractions are cut towards zero, so 2.9 gives 2 and -2.9 gives -2, and
// 3000000000 is held at 2147483647.
std::int32_t integer(const Scalar& value) {
  const double d = number(value).value_or(0);
  // Whole part, held within 32 bits.
  const double clamped = std::clamp(std::trunc(d), static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                    static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  return static_cast<std::int32_t>(clamped);
}

bool boolean(const Scalar& value) {
  switch (value.kind) {
    case Scalar::Kind::boolean:
      return value.flag;
    case Scalar::Kind::number:
      return value.value != 0;
    case Scalar::Kind::text: {
      const std::string_view s = value.chars;
      // Blanks, signs and zeros are skipped and the next character decides: "007" is true through
      // its 7, "-0" has nothing left and is false. "0.5" stops at the point and is false, although
      // the number 0.5 is true.
      const auto start = s.find_first_not_of(" \t\n+-0");
      if (start == std::string_view::npos) return false;
      const char c = s[start];
      return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    case Scalar::Kind::none:
      return false;
  }
  return false;
}

std::optional<std::string> text(const nlohmann::json& object, const char* key) { return text(scalar(object, key)); }

std::optional<std::string_view> textView(const nlohmann::json& object, const char* key) {
  return textView(scalar(object, key));
}

std::optional<double> number(const nlohmann::json& object, const char* key) { return number(scalar(object, key)); }

// The fallback also stands in for a value that is present but unreadable.
double numberOr(const nlohmann::json& object, const char* key, double fallback) {
  return number(object, key).value_or(fallback);
}

std::int32_t integer(const nlohmann::json& object, const char* key) { return integer(scalar(object, key)); }

bool boolean(const nlohmann::json& object, const char* key) { return boolean(scalar(object, key)); }

std::vector<std::string> texts(const nlohmann::json& object, const char* key) {
  std::vector<std::string> out;
  const auto* v = member(object, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const auto& e : *v)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

// Entries follow the rules of number, so true gives 1 and "2" gives 2. Skipped entries close up:
// [1, "x", 3] gives two numbers, and positions no longer match the source array.
std::vector<double> numbers(const nlohmann::json& object, const char* key) {
  std::vector<double> out;
  const auto* v = member(object, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const auto& e : *v)
    if (auto d = number(scalarOf(e))) out.push_back(*d);
  return out;
}

}  // namespace orvik::pagedata
