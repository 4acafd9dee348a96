#include "DynamicScreenCore/ModelCoding.h"

#include <fmt/format.h>

#include <limits>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

ModelDecodingError::ModelDecodingError(std::string detail, std::string path)
    : platform::json::JsonError("JSON decoding error"), detail_(std::move(detail)), path_(std::move(path)) {
  rebuild();
}

void ModelDecodingError::prependKey(std::string_view key) {
  if (path_.empty() || path_.front() == '[') {
    path_ = std::string(key) + path_;
  } else {
    path_ = std::string(key) + "." + path_;
  }
  rebuild();
}

void ModelDecodingError::prependIndex(std::size_t index) {
  path_ = fmt::format("[{}]{}{}", index, (path_.empty() || path_.front() == '[') ? "" : ".", path_);
  rebuild();
}

void ModelDecodingError::rebuild() {
  message_ = path_.empty() ? detail_ : fmt::format("JSON key \"{}\": {}", path_, detail_);
}

bool usesLegacyEncoding(const json& userInfo) {
  if (!userInfo.is_object()) return false;
  const auto it = userInfo.find(kUseLegacyEncodingUserInfoKey);
  return it != userInfo.end() && it->is_boolean() && it->get<bool>();
}

const json& legacyEncodingUserInfo() {
  static const json info = json::object({{kUseLegacyEncodingUserInfoKey, true}});
  return info;
}

const json& emptyUserInfo() {
  static const json info = json::object();
  return info;
}

namespace {

[[noreturn]] void wrongKind(std::string_view expected, const json& found) {
  throw ModelDecodingError(fmt::format("expected {}, found {}", expected, platform::json::kindOf(found)));
}

}  // namespace

std::string readString(const json& value) {
  if (!value.is_string()) wrongKind("a string", value);
  return value.get_ref<const std::string&>();
}

double readReal(const json& value) {
  if (!value.is_number()) wrongKind("a number", value);
  return value.get<double>();
}

std::int64_t readInt(const json& value) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw ModelDecodingError("expected an integer, found one beyond the signed 64-bit range");
    }
    return static_cast<std::int64_t>(v);
  }
  if (!value.is_number_integer()) wrongKind("an integer", value);
  return value.get<std::int64_t>();
}

bool readBool(const json& value) {
  if (!value.is_boolean()) wrongKind("a boolean", value);
  return value.get<bool>();
}

ObjectReader::ObjectReader(const json& value, MemberNames names) : object_(value), names_(names) {
  if (!value.is_object()) wrongKind("an object", value);
  if (names_ == MemberNames::SnakeCase) {
    converted_.reserve(value.size());
    for (auto it = value.begin(); it != value.end(); ++it) {
      converted_.emplace_back(platform::json::toCamelCase(it.key()), &it.value());
    }
  }
}

const json* ObjectReader::find(std::string_view key) const {
  if (names_ == MemberNames::SnakeCase) {
    for (const auto& [name, value] : converted_) {
      if (name == key) return value;
    }
    return nullptr;
  }
  const auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

const json& ObjectReader::require(std::string_view key) const {
  const json* value = find(key);
  if (!value) throw ModelDecodingError("missing", std::string(key));
  if (value->is_null()) throw ModelDecodingError("null where a value is required", std::string(key));
  return *value;
}

const json* ObjectReader::optional(std::string_view key) const {
  const json* value = find(key);
  return (value && !value->is_null()) ? value : nullptr;
}

namespace {

template <class Read>
auto readMember(std::string_view key, const json& value, Read read) {
  try {
    return read(value);
  } catch (ModelDecodingError& error) {
    error.prependKey(key);
    throw;
  }
}

}  // namespace

std::string ObjectReader::requireString(std::string_view key) const {
  return readMember(key, require(key), readString);
}
bool ObjectReader::requireBool(std::string_view key) const { return readMember(key, require(key), readBool); }
double ObjectReader::requireReal(std::string_view key) const { return readMember(key, require(key), readReal); }
std::int64_t ObjectReader::requireInt(std::string_view key) const { return readMember(key, require(key), readInt); }

std::optional<std::string> ObjectReader::optionalString(std::string_view key) const {
  const json* v = optional(key);
  return v ? std::optional(readMember(key, *v, readString)) : std::nullopt;
}
std::optional<bool> ObjectReader::optionalBool(std::string_view key) const {
  const json* v = optional(key);
  return v ? std::optional(readMember(key, *v, readBool)) : std::nullopt;
}
std::optional<double> ObjectReader::optionalReal(std::string_view key) const {
  const json* v = optional(key);
  return v ? std::optional(readMember(key, *v, readReal)) : std::nullopt;
}
std::optional<std::int64_t> ObjectReader::optionalInt(std::string_view key) const {
  const json* v = optional(key);
  return v ? std::optional(readMember(key, *v, readInt)) : std::nullopt;
}

std::vector<std::string> ObjectReader::requireStrings(std::string_view key) const {
  return nested(key, [](const json& v) { return readArray(v, readString); });
}

std::optional<std::vector<std::string>> ObjectReader::optionalStrings(std::string_view key) const {
  return optionalNested(key, [](const json& v) { return readArray(v, readString); });
}

std::map<std::string, std::string> ObjectReader::requireStringMap(std::string_view key) const {
  return nested(key, [](const json& v) {
    if (!v.is_object()) wrongKind("an object", v);
    std::map<std::string, std::string> out;
    for (auto it = v.begin(); it != v.end(); ++it) {
      out.emplace(it.key(), readMember(it.key(), it.value(), readString));
    }
    return out;
  });
}

ordered_json objectWithRoom(std::size_t members) {
  ordered_json out = ordered_json::object();
  out.get_ref<ordered_json::object_t&>().reserve(members);
  return out;
}

ordered_json stringArray(const std::vector<std::string>& texts) {
  ordered_json out = ordered_json::array();
  for (const auto& text : texts) out.push_back(text);
  return out;
}

ordered_json stringMap(const std::map<std::string, std::string>& map) {
  ordered_json out = objectWithRoom(map.size());
  for (const auto& [key, value] : map) putMember(out, key, value);
  return out;
}

}  // namespace orvik
