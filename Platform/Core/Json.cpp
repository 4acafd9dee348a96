/*
 * Reads, converts, writes and parses JSON on top of nlohmann's value types. A typed read looks the
 * member up, decides what a missing key or a null means, then checks the type, so its errors can
 * name the dotted path of the key. Text given to parse passes a byte limit and a linear scan of
 * its shape before a value is built from it; parseChecked starts at the building step and relies
 * on its caller for the rest. Output is appended to a string by a Writer that lives for one call,
 * except that the integer appenders format their digits without it. No state is kept between
 * calls.
 */
#include <Platform/Core/Json.h>
#include <Platform/Core/JsonEvents.h>
#include <Platform/Core/JsonAppend.h>
#include <Platform/Core/LogExcerpt.h>
#include <Platform/Core/Utf8.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace platform::json {
namespace {

using nlohmann::json;
using value_t = json::value_t;

// ---- strict reads --------------------------------------------------------------------------

std::string keyPath(std::string_view path, std::string_view key) {
  // An empty path means the object is the root, so the key stands alone; otherwise path "user" and
  // key "id" give "user.id".
  if (path.empty()) return std::string(key);
  return fmt::format("{}.{}", path, key);
}

// The names carry their article because they are dropped into messages such as "expected an
// integer, found a string". They are literals, so the returned view never dangles.
std::string_view typeName(value_t type) {
  switch (type) {
    case value_t::null:
      return "null";
    case value_t::boolean:
      return "a boolean";
    case value_t::number_integer:
    case value_t::number_unsigned:
      return "an integer";
    case value_t::number_float:
      return "a real number";
    case value_t::string:
      return "a string";
    case value_t::array:
      return "an array";
    case value_t::object:
      return "an object";
    case value_t::binary:
      return "binary data";
    case value_t::discarded:
      return "a discarded value";
  }
  return "an unknown value";
}

std::string_view typeName(const json& v) { return typeName(v.type()); }

// Being noreturn lets asInt and asReal end with a call to this and need no return statement after
// it.
[[noreturn]] void wrongType(std::string_view path, std::string_view key, std::string_view expected, const json& found) {
  throw JsonError(fmt::format("JSON key \"{}\": expected {}, found {}", keyPath(path, key), expected, typeName(found)));
}

/// The member at `key`, or nullptr when missing. `obj` itself must be an object.
const json* member(const json& obj, std::string_view key, std::string_view path) {
  // This applies to optional reads as well: optionalInt on an array throws instead of returning an
  // empty result.
  if (!obj.is_object()) {
    throw JsonError(fmt::format("JSON key \"{}\": expected an object to read it from, found {}", keyPath(path, key),
                                typeName(obj)));
  }
  const auto it = obj.find(key);
  // The pointer leads into obj, so it is usable only while obj lives and the member is not
  // removed.
  return it == obj.end() ? nullptr : &*it;
}

// A JSON null counts as present here: {"id":null} gets through, and the type check that follows
// reports "expected an integer, found null".
const json& required(const json& obj, std::string_view key, std::string_view path, std::string_view expected) {
  const json* v = member(obj, key, path);
  if (v == nullptr) {
    throw JsonError(fmt::format("JSON key \"{}\": missing, expected {}", keyPath(path, key), expected));
  }
  return *v;
}

/// nullptr for a missing key or a JSON null.
const json* present(const json& obj, std::string_view key, std::string_view path) {
  const json* v = member(obj, key, path);
  return v == nullptr || v->is_null() ? nullptr : v;
}

/// How much of the parser's message a malformed-text error keeps.
constexpr std::size_t kMalformedReasonBytes = 200;
// These are shared by the missing-key and wrong-type messages, so both use the same wording. The
// real one says "a number" because asReal accepts integers too.
constexpr std::string_view kInt = "an integer";
constexpr std::string_view kReal = "a number";
constexpr std::string_view kString = "a string";
constexpr std::string_view kBool = "a boolean";

std::int64_t asInt(const json& v, std::string_view path, std::string_view key) {
  // nlohmann's parser stores non-negative integers as unsigned, and is_number_integer is true for
  // those as well, so this test has to come first. 9223372036854775807 is accepted and
  // 9223372036854775808 is refused; without the range check the latter would turn negative.
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw JsonError(
          fmt::format("JSON key \"{}\": expected an integer, found {} which is beyond "
                      "the signed 64-bit range",
                      keyPath(path, key), u));
    }
    return static_cast<std::int64_t>(u);
  }
  // Only negative or explicitly signed values get this far. A real number is refused even when it
  // is whole, so 1.0 does not read as 1.
  if (v.is_number_integer()) return v.get<std::int64_t>();
  wrongType(path, key, kInt, v);
}

double asReal(const json& v, std::string_view path, std::string_view key) {
  if (v.is_number_float()) return v.get<double>();
  // Tested before is_number_integer, which also holds for unsigned values: read as signed, one
  // above the int64 maximum would come out negative. Integers beyond 2^53 may be rounded to a
  // neighbouring double.
  if (v.is_number_unsigned()) return static_cast<double>(v.get<std::uint64_t>());
  if (v.is_number_integer()) return static_cast<double>(v.get<std::int64_t>());
  wrongType(path, key, kReal, v);
}

std::string asString(const json& v, std::string_view path, std::string_view key) {
  if (!v.is_string()) wrongType(path, key, kString, v);
  return v.get<std::string>();
}

bool asBool(const json& v, std::string_view path, std::string_view key) {
  if (!v.is_boolean()) wrongType(path, key, kBool, v);
  return v.get<bool>();
}

// ---- key conversion ------------------------------------------------------------------------

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// These helpers know ASCII only and ignore the locale, so the bytes of a multi-byte UTF-8 letter
// pass through unchanged and the sequence stays intact.
char lower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return isLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// Rebuilds the value from the leaves up and leaves the input untouched. J is either nlohmann type;
// with ordered_json the members keep their order, because they are inserted in the order they are
// visited. The recursion goes as deep as the value is nested.
template <class J, class Convert>
J convertKeys(const J& value, Convert convert) {
  if (value.is_array()) {
    J out = J::array();
    for (const auto& element : value) out.push_back(convertKeys(element, convert));
    return out;
  }
  // Scalars are copied as they are: only keys are converted, never string values.
  if (!value.is_object()) return value;
  J out = J::object();
  for (auto it = value.begin(); it != value.end(); ++it) {
    std::string key = convert(it.key());
    // emplace does not overwrite, so a clash shows up as a false second. In snake case,
    // {"userId":1,"user_id":2} gives "user_id" twice and throws, where plain assignment would
    // silently lose one of the values.
    const auto inserted = out.emplace(key, convertKeys(it.value(), convert)).second;
    if (!inserted) {
      throw JsonError(fmt::format("JSON keys convert to the same key \"{}\" (one of them is \"{}\")", key, it.key()));
    }
  }
  return out;
}

// ---- writer --------------------------------------------------------------------------------

class Writer {
 public:
  // Both arguments are held by reference, so the string and the options must outlive the Writer.
  // Text is only appended; if a later element throws, what was written before it stays in the
  // string.
  Writer(std::string& out, const WriteOptions& options) : out_(out), options_(options) {}

  // Writes one value and recurses through array and object. The depth sets nothing but the
  // indentation; it is not a limit.
  template <class J>
  void value(const J& v, std::size_t depth) {
    switch (v.type()) {
      case value_t::null:
        out_ += "null";
        return;
      case value_t::boolean:
        out_ += v.template get<bool>() ? "true" : "false";
        return;
      case value_t::number_integer:
        integer(v.template get<std::int64_t>());
        return;
      case value_t::number_unsigned:
        integer(v.template get<std::uint64_t>());
        return;
      case value_t::number_float:
        real(v.template get<double>());
        return;
      case value_t::string:
        // get_ref hands out the stored string itself, which avoids a copy for each string written.
        string(v.template get_ref<const std::string&>());
        return;
      case value_t::array:
        array(v, depth);
        return;
      case value_t::object:
        object(v, depth);
        return;
      // Neither kind has a JSON text form, so both leave the switch and reach the throw.
      case value_t::binary:
      case value_t::discarded:
        break;
    }
    throw JsonError(fmt::format("cannot write {} as JSON", typeName(v.type())));
  }

  template <class Int>
  void integer(Int n) {
    // The longest 64-bit integers take 20 characters, sign included, so to_chars cannot run out of
    // room and its error code needs no check.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    out_.append(buffer, result.ptr);
  }

  // The shortest text that reads back as the same double, laid out as the phone prints a
  // double: plain decimals for magnitudes from 1e-4 up to 2^54, exponent form ("1e-05",
  // "1.5e+20") outside that, and no ".0" on integral values.
  void real(double d) {
    // JSON has no spelling for NaN or infinity. The check comes before anything is appended, so a
    // refused number leaves no partial text of its own.
    if (!std::isfinite(d)) throw JsonError("cannot write a non-finite number as JSON");
    char buffer[40];
    // Without a precision argument to_chars gives the shortest digits that read back exactly. The
    // scientific form always has the same layout, such as "1.2345e+03", so digits and exponent can
    // be split apart and laid out anew below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::scientific);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    if (text.front() == '-') {
      out_ += '-';
      text.remove_prefix(1);
    }
    const auto e = text.find('e');
    int exponent = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is left
    // for it to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    // The significant digits without the decimal point; at most 17 of them.
    char digitBuffer[24];
    std::size_t digitCount = 0;
    for (const char c : text.substr(0, e)) {
      if (c != '.') digitBuffer[digitCount++] = c;
    }
    const std::string_view digits(digitBuffer, digitCount);
    // Zero is kept out of the exponent form and ends up as "0", or "-0" when negative. The upper
    // bound is exclusive, so exactly 2^54 is still written in plain decimals.
    if (d != 0 && (exponent < -4 || std::fabs(d) > 0x1.0p54)) {
      out_ += digits[0];
      if (digits.size() > 1) {
        out_ += '.';
        out_.append(digits.substr(1));
      }
      out_ += exponent < 0 ? "e-" : "e+";
      const int magnitude = exponent < 0 ? -exponent : exponent;
      // The exponent has at least two digits: 1e-5 is written "1e-05", while 1e-10 needs no
      // padding.
      if (magnitude < 10) out_ += '0';
      integer(magnitude);
    } else if (exponent < 0) {
      // For 0.00015 the digits are "15" and the exponent is -4, so three zeros follow the point
      // and the result is "0.00015".
      out_ += "0.";
      out_.append(static_cast<std::size_t>(-exponent - 1), '0');
      out_ += digits;
    } else {
      // whole is the number of digits before the point. 1234.5 has digits "12345" and exponent 3,
      // so four digits go before the point; 100 has the single digit "1" and exponent 2, so two
      // zeros are added.
      const auto whole = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= whole) {
        out_ += digits;
        out_.append(whole - digits.size(), '0');
      } else {
        out_.append(digits.substr(0, whole));
        out_ += '.';
        out_.append(digits.substr(whole));
      }
    }
  }

  void string(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_ += '"';
    for (std::size_t i = 0; i < s.size();) {
      // Copy the longest run that needs no escaping in one go.
      std::size_t run = i;
      while (run < s.size() && isPlain(static_cast<unsigned char>(s[run]))) ++run;
      if (run > i) {
        out_.append(s.substr(i, run - i));
        i = run;
        if (i == s.size()) break;
      }
      const char c = s[i];
      const auto byte = static_cast<unsigned char>(c);
      // Multi-byte sequences are checked and copied whole, never escaped. A length of zero marks
      // an invalid sequence, and the error gives its byte offset within this string.
      if (byte >= 0x80) {
        const std::size_t length = platform::utf8SequenceLength(s, i);
        if (length == 0) {
          throw JsonError(fmt::format("cannot write a string that is not valid UTF-8 (byte {})", i));
        }
        out_.append(s.substr(i, length));
        i += length;
        continue;
      }
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '/':
          out_ += options_.escapeSlashes ? "\\/" : "/";
          break;
        case '\b':
          out_ += "\\b";
          break;
        case '\f':
          out_ += "\\f";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          if (byte < 0x20) {
            out_ += "\\u00";
            out_ += kHex[byte >> 4];
            out_ += kHex[byte & 0x0F];
          } else {
            out_ += c;
          }
      }
      ++i;
    }
    out_ += '"';
  }

 private:
  // Does nothing in compact output, so array and object can call it unconditionally.
  void newline(std::size_t depth) {
    if (!options_.prettyPrinted) return;
    out_ += '\n';
    out_.append(depth * 2, ' ');
  }

  template <class J>
  void array(const J& v, std::size_t depth) {
    // An empty container stays on one line in pretty output too, instead of having its brackets
    // split over two lines.
    if (v.empty()) {
      out_ += "[]";
      return;
    }
    out_ += '[';
    bool first = true;
    for (const auto& element : v) {
      if (!first) out_ += ',';
      first = false;
      newline(depth + 1);
      value(element, depth + 1);
    }
    newline(depth);
    out_ += ']';
  }

  template <class J>
  void object(const J& v, std::size_t depth) {
    if (v.empty()) {
      out_ += "{}";
      return;
    }
    out_ += '{';
    bool first = true;
    // Shared by the sorted and unsorted paths, so commas, indentation and key escaping are the
    // same in both. Keys go through string and can therefore fail on invalid UTF-8 like any value.
    const auto member = [&](const std::string& key, const J& element) {
      if (!first) out_ += ',';
      first = false;
      newline(depth + 1);
      string(key);
      out_ += options_.prettyPrinted ? " : " : ":";
      value(element, depth + 1);
    };
    // Sorts pointers to the members, so neither keys nor values are copied; v must not change
    // until the loop ends. Keys compare byte by byte. A plain json object already iterates in key
    // order, so the option matters for ordered_json.
    if (options_.sortedKeys) {
      std::vector<std::pair<const std::string*, const J*>> members;
      members.reserve(v.size());
      for (auto it = v.begin(); it != v.end(); ++it) members.emplace_back(&it.key(), &it.value());
      std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
      for (const auto& [key, element] : members) member(*key, *element);
    } else {
      for (auto it = v.begin(); it != v.end(); ++it) member(it.key(), it.value());
    }
    newline(depth);
    out_ += '}';
  }

  /// A byte written as itself: printable ASCII other than the quote, the backslash and the slash.
  static bool isPlain(unsigned char byte) {
    // The slash is left out because its output depends on escapeSlashes, and bytes from 0x80 up
    // because they must pass the UTF-8 check.
    return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\' && byte != '/';
  }

  std::string& out_;
  const WriteOptions& options_;
};

template <class J>
std::string writeAny(const J& value, const WriteOptions& options) {
  std::string out;
  Writer(out, options).value(value, 0);
  return out;
}

// ---- parser --------------------------------------------------------------------------------

/// Refuses nesting beyond kMaxDepth before the real parse, so that no later recursive walk over
/// the parsed value (writing, key conversion) can exhaust the stack on hostile input.
/// nlohmann's messages start with a "[json.exception.parse_error.101] " tag; the rest is the
/// useful part (line, column and what was expected).
std::string_view withoutTag(std::string_view what) {
  if (!what.empty() && what.front() == '[') {
    const auto end = what.find("] ");
    // A message without the closing "] " is kept whole.
    if (end != std::string_view::npos) what.remove_prefix(end + 2);
  }
  return what;
}

}  // namespace

// The require functions throw for a missing key, a null and a wrong type alike. The path is used
// only in the error text; it does not navigate into obj.
std::int64_t requireInt(const json& obj, std::string_view key, std::string_view path) {
  return asInt(required(obj, key, path, kInt), path, key);
}
double requireReal(const json& obj, std::string_view key, std::string_view path) {
  return asReal(required(obj, key, path, kReal), path, key);
}
std::string requireString(const json& obj, std::string_view key, std::string_view path) {
  return asString(required(obj, key, path, kString), path, key);
}
bool requireBool(const json& obj, std::string_view key, std::string_view path) {
  return asBool(required(obj, key, path, kBool), path, key);
}

// The optional functions return nothing for a missing key or a null, but a value of the wrong type
// still throws: {"age":"7"} is an error, not an absent age.
std::optional<std::int64_t> optionalInt(const json& obj, std::string_view key, std::string_view path) {
  const json* v = present(obj, key, path);
  if (v == nullptr) return std::nullopt;
  return asInt(*v, path, key);
}
std::optional<double> optionalReal(const json& obj, std::string_view key, std::string_view path) {
  const json* v = present(obj, key, path);
  if (v == nullptr) return std::nullopt;
  return asReal(*v, path, key);
}
std::optional<std::string> optionalString(const json& obj, std::string_view key, std::string_view path) {
  const json* v = present(obj, key, path);
  if (v == nullptr) return std::nullopt;
  return asString(*v, path, key);
}
std::optional<bool> optionalBool(const json& obj, std::string_view key, std::string_view path) {
  const json* v = present(obj, key, path);
  if (v == nullptr) return std::nullopt;
  return asBool(*v, path, key);
}

// Works byte by byte and adds underscores only before capitals, so a name already in snake case
// comes back unchanged.
std::string toSnakeCase(std::string_view camel) {
  std::string out;
  out.reserve(camel.size() + 4);
  for (std::size_t i = 0; i < camel.size(); ++i) {
    const char c = camel[i];
    if (!isUpper(c)) {
      out += c;
      continue;
    }
    // A word starts at an upper-case letter after a lower-case letter or digit ("userId"), and
    // at the last capital of an acronym that a lower-case word follows ("URLString").
    // Bytes of non-ASCII letters count as lower case: "caféName" -> "café_name".
    const bool afterLowerOrDigit = i > 0 && (isLower(camel[i - 1]) || isDigit(camel[i - 1]) ||
                                             static_cast<unsigned char>(camel[i - 1]) >= 0x80);
    // In "URLString" the S follows a capital and precedes a lower-case letter, so the result is
    // "url_string". The final D of "userID" has no letter after it, which keeps the acronym
    // together: "user_id".
    const bool endsAcronym = i > 0 && isUpper(camel[i - 1]) && i + 1 < camel.size() && isLower(camel[i + 1]);
    if ((afterLowerOrDigit || endsAcronym) && !out.empty() && out.back() != '_') out += '_';
    out += lower(c);
  }
  return out;
}

// Not an exact inverse of toSnakeCase: "userID" becomes "user_id" and returns as "userId".
// Underscores at either end are kept, so "_user_id_" gives "_userId_".
std::string toCamelCase(std::string_view snake) {
  const auto first = snake.find_first_not_of('_');
  // An empty name, or one made only of underscores, has no word to convert.
  if (first == std::string_view::npos) return std::string(snake);
  const auto last = snake.find_last_not_of('_');
  const std::string_view leading = snake.substr(0, first);
  const std::string_view core = snake.substr(first, last - first + 1);
  const std::string_view trailing = snake.substr(last + 1);
  // With no inner underscore there is a single word, and it is kept as it is. Lowering it would
  // turn an existing "userId" into "userid".
  if (core.find('_') == std::string_view::npos) return std::string(snake);

  std::string out(leading);
  bool firstWord = true;
  std::size_t start = 0;
  while (start <= core.size()) {
    auto end = core.find('_', start);
    if (end == std::string_view::npos) end = core.size();
    const auto word = core.substr(start, end - start);
    // Doubled underscores produce empty words, which are skipped: "user__id" gives "userId".
    if (!word.empty()) {
      for (std::size_t k = 0; k < word.size(); ++k) {
        // Each letter's case is set afresh, so "USER_ID" also gives "userId".
        out += (k == 0 && !firstWord) ? upper(word[k]) : lower(word[k]);
      }
      firstWord = false;
    }
    start = end + 1;
  }
  out += trailing;
  return out;
}

json convertKeysToSnakeCase(const json& value) {
  return convertKeys(value, [](const std::string& k) { return toSnakeCase(k); });
}
nlohmann::ordered_json convertKeysToSnakeCase(const nlohmann::ordered_json& value) {
  return convertKeys(value, [](const std::string& k) { return toSnakeCase(k); });
}
json convertKeysFromSnakeCase(const json& value) {
  return convertKeys(value, [](const std::string& k) { return toCamelCase(k); });
}
nlohmann::ordered_json convertKeysFromSnakeCase(const nlohmann::ordered_json& value) {
  return convertKeys(value, [](const std::string& k) { return toCamelCase(k); });
}

std::string write(const json& value, WriteOptions options) { return writeAny(value, options); }

void appendString(std::string& out, std::string_view text, const WriteOptions& options) {
  Writer(out, options).string(text);
}
void appendReal(std::string& out, double value) {
  // A named local, since the Writer keeps a reference to the options.
  const WriteOptions options;
  Writer(out, options).real(value);
}

void appendInteger(std::string& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void appendIntegers(std::string& out, std::span<const std::int64_t> values) {
  // Formatted in blocks on the stack, so the text grows once per block instead of once per number.
  constexpr std::size_t kLongestNumber = 21;  // a sign, 19 digits and the separator before it
  char block[4096];
  std::size_t used = 0;
  block[used++] = '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Flushes while the longest possible number and its comma might not fit, so the to_chars call
    // below always has enough room.
    if (used + kLongestNumber > sizeof block) {
      out.append(block, used);
      used = 0;
    }
    // The test is on the index, not on the fill level, so a number that opens a new block after a
    // flush still gets its comma.
    if (i > 0) block[used++] = ',';
    used = static_cast<std::size_t>(std::to_chars(block + used, block + sizeof block, values[i]).ptr - block);
  }
  // A number may end exactly at the end of the block: starting from 4075 used bytes, a comma and
  // 20 characters fill all 4096. The closing bracket then needs a flush first. An empty span skips
  // the loop and gives "[]".
  if (used == sizeof block) {
    out.append(block, used);
    used = 0;
  }
  block[used++] = ']';
  out.append(block, used);
}

void appendIntegerRows(std::string& out, const std::vector<std::vector<std::int64_t>>& rows) {
  // Rows may differ in length, and an empty row is written as "[]".
  out += '[';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) out += ',';
    appendIntegers(out, rows[r]);
  }
  out += ']';
}

std::string write(const nlohmann::ordered_json& value, WriteOptions options) { return writeAny(value, options); }

void appendValue(std::string& out, const nlohmann::ordered_json& value) {
  const WriteOptions options;
  Writer(out, options).value(value, 0);
}

// A single pass that builds no values and checks limits, not syntax: brackets are not matched by
// kind, and malformed text is left for the parser to reject.
void checkShape(std::string_view text, const ShapeLimits& limits) {
  // Members of each open object so far; arrays hold a placeholder that is never counted.
  std::vector<std::size_t> open;
  std::vector<bool> isObject;
  // Counts members over the whole text, while open counts them per object. {"a":{"b":1}} has one
  // member in each object and two in total.
  std::size_t members = 0;
  bool inString = false;
  using Bound = JsonShapeError::Bound;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (inString) {
      // Most of a text is string contents: they are passed over up to the next quote or escape.
      while (i < text.size() && text[i] != '"' && text[i] != '\\') ++i;
      if (i == text.size()) break;
      if (text[i] == '\\') {
        ++i;  // the escaped character is passed over too
      } else {
        inString = false;
      }
      continue;
    }
    switch (text[i]) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        // Tested before the bracket is pushed, so exactly maxDepth levels are allowed: with a
        // limit of 2, "[[[" throws at byte 2.
        if (open.size() >= limits.maxDepth) {
          throw JsonShapeError(
              Bound::depth, limits.maxDepth,
              fmt::format("invalid JSON: nested deeper than {} levels at byte {}", limits.maxDepth, i));
        }
        open.push_back(0);
        isObject.push_back(text[i] == '{');
        break;
      case ']':
      case '}':
        // A stray closing bracket is ignored here, since popping an empty vector would be
        // undefined behaviour.
        if (!open.empty()) {
          open.pop_back();
          isObject.pop_back();
        }
        break;
      case ':':
        // Outside strings, valid JSON has exactly one colon per member, so counting colons counts
        // members. Repeated keys count each time.
        if (!isObject.empty() && isObject.back()) {
          if (++open.back() > limits.maxObjectMembers) {
            throw JsonShapeError(
                Bound::objectMembers, limits.maxObjectMembers,
                fmt::format("invalid JSON: an object has more than {} members", limits.maxObjectMembers));
          }
          if (++members > limits.maxMembers) {
            throw JsonShapeError(Bound::members, limits.maxMembers,
                                 fmt::format("invalid JSON: more than {} members", limits.maxMembers));
          }
        }
        break;
      default:
        break;
    }
  }
}

void checkTextLimits(std::string_view text, std::size_t maxBytes) {
  // The size is compared first, so an oversized text is refused without being scanned.
  if (text.size() > maxBytes) {
    throw JsonError(fmt::format("JSON text of {} bytes is over the limit of {} bytes", text.size(), maxBytes));
  }
  checkShape(text, ShapeLimits{});
}

void throwMalformed(std::string_view parserMessage) {
  // The parser quotes the token it stopped in, which may be most of a damaged file (a string
  // never closed): the reason keeps a short, escaped excerpt of it, fit for a log line.
  throw JsonError(fmt::format("invalid JSON: {}", logExcerpt(withoutTag(parserMessage), kMalformedReasonBytes)));
}

json parse(std::string_view text, std::size_t maxBytes) {
  checkTextLimits(text, maxBytes);
  // Catches the library's base exception rather than parse_error, because a number too large for a
  // double, such as 1e999, is reported as out_of_range.
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    throwMalformed(e.what());
  }
}

// Applies no size or shape limit itself: the caller must have run checkTextLimits, or checks of
// its own, on the same text.
json parseChecked(std::string_view text) {
  try {
    return json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    throwMalformed(e.what());
  }
}

// An empty result stands for any JsonError, so the reason is lost; use parse where it matters.
// Other exceptions, such as a failed allocation, still get through.
std::optional<json> tryParse(std::string_view text, std::size_t maxBytes) {
  try {
    return parse(text, maxBytes);
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

std::string_view kindOf(const json& value) { return typeName(value); }

}  // namespace platform::json
