/*
 * Turns JSON values into body text and back, and checks dates strictly before parsing them.
 * CodableHelper hands out the formatter, decoder and encoder, preferring one that was set over a
 * default, and builds its default coders lazily under a mutex. Its encode and parse fetch a coder
 * first and then work with the lock released. The coders receive their date formatter when they
 * are constructed and keep it from then on.
 */
#include <AccountKit/REST/CodableHelper.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cctype>
#include <fmt/format.h>

namespace orvik::account {

namespace {

// A text too short for the range gives false, so callers may ask about positions beyond its end.
bool digits(std::string_view text, std::size_t from, std::size_t count) {
  if (text.size() < from + count) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

bool isDate(std::string_view t) {
  // The length test comes first so that indexing positions 4 and 7 stays in bounds. Only the first
  // ten characters are looked at; the caller judges what follows.
  return t.size() >= 10 && digits(t, 0, 4) && t[4] == '-' && digits(t, 5, 2) && t[7] == '-' && digits(t, 8, 2);
}

// "Z" or "+hh:mm" / "-hh:mm".
bool isZone(std::string_view t) {
  if (t == "Z") return true;
  return t.size() == 6 && (t[0] == '+' || t[0] == '-') && digits(t, 1, 2) && t[3] == ':' && digits(t, 4, 2);
}

// Only the three wire forms are accepted, not every ISO 8601 spelling.
bool isWireForm(std::string_view t) {
  if (!isDate(t)) return false;
  if (t.size() == 10) return true;
  // Date, T and time take 19 characters, and a length of at least 20 leaves room for a zone, which
  // is mandatory once there is a time.
  if (t.size() < 20 || t[10] != 'T' || !digits(t, 11, 2) || t[13] != ':' || !digits(t, 14, 2) || t[16] != ':' ||
      !digits(t, 17, 2)) {
    return false;
  }
  std::string_view rest = t.substr(19);
  if (!rest.empty() && rest[0] == '.') {
    // A fraction has exactly three digits. For "2024-05-06T07:08:09.250+02:00" the rest is
    // ".250+02:00", and cutting four characters leaves "+02:00"; with ".2500Z" the leftover "0Z"
    // fails as a zone.
    if (!digits(rest, 1, 3)) return false;
    rest = rest.substr(4);
  }
  return isZone(rest);
}

}  // namespace

std::string OpenISO8601DateFormatter::string(platform::Date date) const { return platform::formatISO8601(date, true); }

std::optional<platform::Date> OpenISO8601DateFormatter::date(std::string_view text) const {
  // This tests digits and separators, not values: "2024-13-01" has the right shape, so its month
  // is left for parseISO8601 to judge.
  if (!isWireForm(text)) return std::nullopt;
  return platform::parseISO8601(text);
}

JSONEncoder::JSONEncoder(std::shared_ptr<const DateFormatter> dateFormatter)
    : JSONEncoder(std::move(dateFormatter), Options{}) {}

JSONEncoder::JSONEncoder(std::shared_ptr<const DateFormatter> dateFormatter, Options options)
    : dateFormatter_(dateFormatter ? std::move(dateFormatter) : std::make_shared<OpenISO8601DateFormatter>()),
      options_(options) {}

std::string JSONEncoder::encode(const nlohmann::json& value) const {
  return platform::json::write(value, {.prettyPrinted = options_.prettyPrinted});
}

JSONDecoder::JSONDecoder(std::shared_ptr<const DateFormatter> dateFormatter)
    : dateFormatter_(dateFormatter ? std::move(dateFormatter) : std::make_shared<OpenISO8601DateFormatter>()) {}

nlohmann::json JSONDecoder::decode(std::string_view bytes) const {
  auto parsed = platform::json::tryParse(bytes);
  if (!parsed) {
    // The parser's own message may quote part of the body, which can hold tokens.
    throw platform::json::JsonError(fmt::format("the body is not valid JSON ({} bytes)", bytes.size()));
  }
  return std::move(*parsed);
}

platform::Date JSONDecoder::decodeDate(std::string_view text) const {
  if (auto date = dateFormatter_->date(text)) return *date;
  throw platform::json::JsonError("Date string does not match format expected by formatter.");
}

CodableHelper::CodableHelper() : CodableHelper(std::make_shared<OpenISO8601DateFormatter>()) {}

// The default formatter is never null and is const, so a custom formatter can be cleared at any
// time and there is still one to use.
CodableHelper::CodableHelper(std::shared_ptr<const DateFormatter> defaultDateFormatter)
    : defaultDateFormatter_(defaultDateFormatter ? std::move(defaultDateFormatter)
                                                 : std::make_shared<OpenISO8601DateFormatter>()) {}

CodableHelper::~CodableHelper() = default;

std::shared_ptr<const DateFormatter> CodableHelper::dateFormatter() const {
  std::lock_guard lock(mutex_);
  return customDateFormatter_ ? customDateFormatter_ : defaultDateFormatter_;
}

// Passing null clears the custom formatter and brings the default back.
void CodableHelper::setDateFormatter(std::shared_ptr<const DateFormatter> formatter) {
  std::lock_guard lock(mutex_);
  customDateFormatter_ = std::move(formatter);
}

std::shared_ptr<const JSONDecoder> CodableHelper::jsonDecoder() const {
  std::lock_guard lock(mutex_);
  if (customJSONDecoder_) return customJSONDecoder_;
  if (!defaultJSONDecoder_) {
    // Reads the fields directly instead of calling dateFormatter(), which would lock the same
    // non-recursive mutex a second time.
    defaultJSONDecoder_ = std::make_shared<JSONDecoder>(customDateFormatter_ ? customDateFormatter_
                                                                             : defaultDateFormatter_);
  }
  return defaultJSONDecoder_;
}

// Null returns to the default decoder, the one already made if there is one.
void CodableHelper::setJsonDecoder(std::shared_ptr<const JSONDecoder> decoder) {
  std::lock_guard lock(mutex_);
  customJSONDecoder_ = std::move(decoder);
}

std::shared_ptr<const JSONEncoder> CodableHelper::jsonEncoder() const {
  std::lock_guard lock(mutex_);
  if (customJSONEncoder_) return customJSONEncoder_;
  if (!defaultJSONEncoder_) {
    // Pretty printing is asked for here because an encoder made without options writes compact
    // text.
    defaultJSONEncoder_ = std::make_shared<JSONEncoder>(
        customDateFormatter_ ? customDateFormatter_ : defaultDateFormatter_,
        JSONEncoder::Options{.prettyPrinted = true});
  }
  return defaultJSONEncoder_;
}

void CodableHelper::setJsonEncoder(std::shared_ptr<const JSONEncoder> encoder) {
  std::lock_guard lock(mutex_);
  customJSONEncoder_ = std::move(encoder);
}

// The returned shared_ptr keeps the encoder alive until encode ends, even if another thread sets a
// new one meanwhile.
std::string CodableHelper::encode(const nlohmann::json& value) const { return jsonEncoder()->encode(value); }

nlohmann::json CodableHelper::parse(std::string_view bytes) const { return jsonDecoder()->decode(bytes); }

}  // namespace orvik::account
