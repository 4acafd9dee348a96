/*
 * Parses decimal text into a sign, a digit string and a power of ten, and writes that back as
 * plain text without an exponent. Parsing brings each number to one normal form, so equal numbers
 * have equal fields and the memberwise comparison holds. The JSON helpers sit on top: encoding
 * stores the plain text as a string, and decoding reads the string and parses it.
 */
#include <AccountKit/REST/Decimal.h>

#include <nlohmann/json.hpp>

#include <cctype>

namespace orvik::account {

namespace {

// The limits apply after trailing zeros are stripped, so "1e127" fits and "1e128" does not.
constexpr std::size_t kMaxDigits = 38;
constexpr int kMinExponent = -128;
constexpr int kMaxExponent = 127;
// An exponent written longer than this is out of range whatever its digits.
constexpr std::size_t kMaxExponentDigits = 6;

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<Decimal> Decimal::parse(std::string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  std::string digits;
  long exponent = 0;
  bool sawDigit = false;
  bool sawPoint = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (isDigit(c)) {
      sawDigit = true;
      // Leading zeros are not stored. For "0.05" the zero after the point lowers the exponent to
      // -1 and the 5 lowers it to -2, giving 5 × 10^-2.
      if (digits.empty() && c == '0') {
        if (sawPoint) --exponent;  // a leading zero after the point only moves the point
        continue;
      }
      digits += c;
      if (sawPoint) --exponent;
      // Only caps the buffer, at 294 digits. The limit of 38 has to wait, since trailing zeros do
      // not count: a 1 followed by 50 zeros becomes 1 × 10^50.
      if (digits.size() > kMaxDigits + 1 + kMaxExponent - kMinExponent) return std::nullopt;
    } else if (c == '.' && !sawPoint) {
      sawPoint = true;
    } else {
      break;
    }
  }
  // Rejects "", "-" and ".", while ".5" and "5." pass.
  if (!sawDigit) return std::nullopt;
  if (at < text.size()) {
    if (text[at] != 'e' && text[at] != 'E') return std::nullopt;
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negativeExponent = text[at++] == '-';
    const std::size_t start = at;
    long written = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
      // With at most six digits, written stays below a million and cannot overflow.
      if (at - start >= kMaxExponentDigits) return std::nullopt;
      written = written * 10 + (text[at] - '0');
    }
    if (at == start || at != text.size()) return std::nullopt;
    exponent += negativeExponent ? -written : written;
  }
  Decimal value;
  // A default value has no sign, so "-0.00" equals "0".
  if (digits.empty()) return value;  // zero, whatever its sign or exponent
  // Completes the normal form: "12.50" arrives as 1250 with exponent -2 and leaves as 125 with -1.
  while (digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (digits.size() > kMaxDigits || exponent < kMinExponent || exponent > kMaxExponent) return std::nullopt;
  value.negative_ = negative;
  value.digits_ = std::move(digits);
  value.exponent_ = static_cast<int>(exponent);
  return value;
}

std::string Decimal::text() const {
  std::string out = negative_ ? "-" : "";
  if (exponent_ >= 0) {
    out += digits_;
    if (digits_ != "0") out.append(static_cast<std::size_t>(exponent_), '0');
    return out;
  }
  const std::size_t fraction = static_cast<std::size_t>(-exponent_);
  // 125 with exponent -1 splits into "12.5". With no digits left for the whole part, 5 with
  // exponent -2 is padded to "0.05".
  if (digits_.size() > fraction) {
    out += digits_.substr(0, digits_.size() - fraction);
    out += '.';
    out += digits_.substr(digits_.size() - fraction);
  } else {
    out += "0.";
    out.append(fraction - digits_.size(), '0');
    out += digits_;
  }
  return out;
}

void encodeDecimal(nlohmann::json& object, std::string_view key, const Decimal& value) {
  // Replaces an existing member; a null object becomes a JSON object, and any other non-object
  // makes nlohmann throw.
  object[std::string(key)] = value.text();
}

void encodeDecimalIfPresent(nlohmann::json& object, std::string_view key, const std::optional<Decimal>& value) {
  if (value) encodeDecimal(object, key, *value);
}

Decimal decodeDecimal(const nlohmann::json& object, std::string_view key) {
  const std::string text = platform::json::requireString(object, key);
  if (auto value = Decimal::parse(text)) return *value;
  throw TypeMismatchError("Decimal", {std::string(key)},
                          "The key " + std::string(key) + " couldn't be converted to a Decimal value");
}

std::optional<Decimal> decodeDecimalIfPresent(const nlohmann::json& object, std::string_view key) {
  if (!object.is_object()) return decodeDecimal(object, key);  // fails as the strict read does
  const auto found = object.find(std::string(key));
  // Only a missing key or null counts as absent; an empty string still goes to the strict read and
  // throws.
  if (found == object.end() || found->is_null()) return std::nullopt;
  return decodeDecimal(object, key);
}

}  // namespace orvik::account
