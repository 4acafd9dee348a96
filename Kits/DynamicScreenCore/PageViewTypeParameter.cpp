/*
 * Turns the JSON settings of one page-view kind into an object and back. Apart from the base, each
 * fromJson wraps the value in an ObjectReader, takes required members directly and gives some
 * optional ones a fallback; the matching toJson must use the same keys. Writers append to an
 * ordered_json, so the order of the putMember calls is the order in the output. A fallback taken
 * while reading is written out as an explicit value, so the output can hold members that the input
 * lacked. None of the writers here uses its userInfo argument.
 */
#include "DynamicScreenCore/PageViewTypeParameter.h"

#include "DynamicScreenCore/ModelCoding.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Reads an object whose keys are decimal integers and whose values are strings. One bad key or
// value fails the whole map. An empty object gives an empty map, which the callers' optional keeps
// apart from an absent one.
std::map<std::int64_t, std::string> readUrlMap(const json& value) {
  if (!value.is_object()) {
    throw ModelDecodingError(std::string("expected an object, found ") + std::string(platform::json::kindOf(value)));
  }
  std::map<std::int64_t, std::string> out;
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& key = it.key();
    std::string_view digits = key;
    // std::from_chars takes a leading '-' but no leading '+', so one plus sign is dropped first
    // and "+2" parses as 2.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    std::int64_t number = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole key must be used up: "2x" stops at the 'x', "" and "+" leave no digits, and
    // "9223372036854775808" is out of range. The last test rejects "+-5", which would otherwise
    // parse as -5 once its plus sign is gone. The empty test has to come first, because front()
    // needs a character.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        (key.front() == '+' && digits.front() == '-')) {
      throw ModelDecodingError("key \"" + key + "\" is not an integer that fits 64 bits");
    }
    try {
      // Different spellings can name one number, and the later entry wins. The json object
      // iterates in sorted key order, so with both "+1" and "1" present the value of "1" is kept.
      out.insert_or_assign(number, readString(it.value()));
    } catch (ModelDecodingError& error) {
      // Adds the failing entry's key to the error. The catch is by reference and the bare throw
      // sends on the same object, so the added key travels with it.
      error.prependKey(key);
      throw;
    }
  }
  return out;
}

// Goes through the map in ascending numeric order, so 2 comes before 10, although as texts "10"
// sorts first. Keys come out in plain decimal form: an entry read as "+2" is written as "2".
ordered_json writeUrlMap(const std::map<std::int64_t, std::string>& map) {
  ordered_json out = objectWithRoom(map.size());
  for (const auto& [scale, url] : map) putMember(out, std::to_string(scale), url);
  return out;
}

// Shared by the custom view and the web view. An absent list becomes an empty one, and since their
// writers put the list in every time, it is then written as an empty array.
std::vector<std::string> readTargets(const ObjectReader& reader) {
  auto targets = reader.optionalStrings("navigationTargetList");
  return targets ? std::move(*targets) : std::vector<std::string>{};
}

}  // namespace

// Makes one pass over the bytes and checks characters and escapes, not structure: no scheme or
// host is needed, so "a" passes, while a space, a quote or "%4" fails.
bool isWellFormedURLText(std::string_view text) {
  if (text.empty()) return false;
  static constexpr const char* kAllowed = "-._~:/?#[]@!$&'()*+,;=";
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character functions need a value in the unsigned char range; a negative char would be
    // undefined behaviour.
    const auto c = static_cast<unsigned char>(text[i]);
    if (std::isalnum(c)) continue;
    if (c == '%') {
      // Both hex digits must lie inside the text. For "a%4" the '%' is at 1 and 1 + 2 reaches the
      // size 3, so it fails; for "a%41" the size is 4 and the digits are checked.
      if (i + 2 >= text.size()) return false;
      if (!std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        return false;
      }
      // Steps over the two digits; the loop's own ++i then passes the '%'.
      i += 2;
      continue;
    }
    // strchr also finds the terminating zero of kAllowed, so without the first test a zero byte
    // inside the text would be accepted.
    if (c == 0 || std::strchr(kAllowed, c) == nullptr) return false;
  }
  return true;
}

ordered_json PageViewTypeParameter::toJson(const json&) const { return ordered_json::object(); }

// The content is ignored, but the kind of value is not: an array, a string or null still throws.
std::shared_ptr<PageViewTypeParameter> PageViewTypeParameter::fromJson(const json& value) {
  if (!value.is_object()) {
    throw ModelDecodingError(std::string("expected an object, found ") + std::string(platform::json::kindOf(value)));
  }
  return std::make_shared<PageViewTypeParameter>();
}

std::shared_ptr<PageViewImageTypeParameter> PageViewImageTypeParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewImageTypeParameter>();
  out->imageName = reader.requireString("imageName");
  out->tintColor = reader.optionalString("tintColor");
  out->contentMode = reader.requireString("contentMode");
  out->isOverridden = reader.optionalBool("isOverridden").value_or(true);
  // Each URL map is optional on its own. readUrlMap checks the keys but not the form of the URL
  // texts.
  out->iPhoneURLs = reader.optionalNested("iPhoneURLs", readUrlMap);
  out->iPadURLs = reader.optionalNested("iPadURLs", readUrlMap);
  return out;
}

// Writes up to six members. An absent tint or URL map leaves its key out, while isOverridden is
// written even if the input had none and the reader fell back to true.
ordered_json PageViewImageTypeParameter::toJson(const json&) const {
  ordered_json out = objectWithRoom(6);
  putMember(out, "imageName", imageName);
  if (tintColor) putMember(out, "tintColor", *tintColor);
  putMember(out, "contentMode", contentMode);
  putMember(out, "isOverridden", isOverridden);
  if (iPhoneURLs) putMember(out, "iPhoneURLs", writeUrlMap(*iPhoneURLs));
  if (iPadURLs) putMember(out, "iPadURLs", writeUrlMap(*iPadURLs));
  return out;
}

std::shared_ptr<PageViewVideoTypeParameter> PageViewVideoTypeParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewVideoTypeParameter>();
  out->videoFileName = reader.requireString("videoFileName");
  out->videoURL = reader.optionalString("videoURL");
  // A missing loop becomes -1, the same value as the member's default, and toJson then writes -1
  // explicitly.
  out->loop = reader.optionalInt("loop").value_or(-1);
  out->contentMode = reader.requireString("contentMode");
  out->isOverridden = reader.optionalBool("isOverridden").value_or(true);
  return out;
}

ordered_json PageViewVideoTypeParameter::toJson(const json&) const {
  ordered_json out = objectWithRoom(5);
  putMember(out, "videoFileName", videoFileName);
  if (videoURL) putMember(out, "videoURL", *videoURL);
  putMember(out, "loop", loop);
  putMember(out, "contentMode", contentMode);
  putMember(out, "isOverridden", isOverridden);
  return out;
}

// All three strings are required, so there is no partly filled checkbox: a missing one fails the
// read.
std::shared_ptr<PageViewCheckBoxTypeParameters> PageViewCheckBoxTypeParameters::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewCheckBoxTypeParameters>();
  out->imageSelected = reader.requireString("imageSelected");
  out->imageUnselected = reader.requireString("imageUnselected");
  out->action = reader.requireString("action");
  return out;
}

ordered_json PageViewCheckBoxTypeParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(3);
  putMember(out, "imageSelected", imageSelected);
  putMember(out, "imageUnselected", imageUnselected);
  putMember(out, "action", action);
  return out;
}

std::shared_ptr<PageViewPageIndicatorTypeParameters> PageViewPageIndicatorTypeParameters::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewPageIndicatorTypeParameters>();
  out->style = reader.optionalString("style");
  return out;
}

ordered_json PageViewPageIndicatorTypeParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(1);
  // Both branches are made ordered_json so that the conditional has one type; a string and nullptr
  // have no common type that would do.
  putMember(out, "style", style ? ordered_json(*style) : ordered_json(nullptr));
  return out;
}

std::shared_ptr<PageViewCustomViewTypeParameters> PageViewCustomViewTypeParameters::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewCustomViewTypeParameters>();
  // A missing id and an empty one become the same state, and both are written back as an empty
  // string.
  out->id = reader.optionalString("id").value_or(std::string());
  out->navigation_targets = readTargets(reader);
  return out;
}

ordered_json PageViewCustomViewTypeParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "id", id);
  putMember(out, "navigationTargetList", stringArray(navigation_targets));
  return out;
}

std::shared_ptr<PageViewWebViewTypeParameters> PageViewWebViewTypeParameters::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewWebViewTypeParameters>();
  out->url = reader.requireString("url");
  // The check runs while reading, so a malformed address fails the decode, with "url" passed along
  // as the key. The video and label URLs in this file are taken as plain strings without this
  // check.
  if (!isWellFormedURLText(out->url)) throw ModelDecodingError("\"" + out->url + "\" is not a URL", "url");
  out->navigation_targets = readTargets(reader);
  return out;
}

ordered_json PageViewWebViewTypeParameters::toJson(const json&) const {
  ordered_json out = objectWithRoom(2);
  putMember(out, "url", url);
  putMember(out, "navigationTargetList", stringArray(navigation_targets));
  return out;
}

// The members split into three groups: text, colour, size, alignment and font type must be
// present; the flags and textfield_style fall back to fixed values; the rest stay none when
// absent. The reading order decides which missing member is met first.
std::shared_ptr<PageViewLabelTypeParameter> PageViewLabelTypeParameter::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto out = std::make_shared<PageViewLabelTypeParameter>();
  out->text = reader.requireString("text");
  out->translation_key = reader.optionalString("translation_key");
  out->fontColor = reader.requireString("fontColor");
  out->fontSize = reader.requireReal("fontSize");
  out->alignment = reader.requireString("alignment");
  out->isUnderlined = reader.optionalBool("isUnderlined").value_or(false);
  out->isStrikedThrough = reader.optionalBool("isStrikedThrough").value_or(false);
  out->fontType = reader.requireString("fontType");
  out->systemFontWeight = reader.optionalString("systemFontWeight");
  out->systemFontStyle = reader.optionalString("systemFontStyle");
  out->otherFontName = reader.optionalString("otherFontName");
  out->capitalization = reader.optionalString("capitalization");
  out->url = reader.optionalString("url");
  out->isOverriden = reader.optionalBool("isOverriden").value_or(true);
  // After a read this optional holds a value, "plain" at the least. It can be none only on a label
  // whose member was reset in code, and toJson then leaves the key out.
  out->textfield_style = reader.optionalString("textfield_style").value_or("plain");
  out->tool_isTos = reader.optionalBool("tool_isTos").value_or(false);
  // Has no fallback, unlike the other flags, so an absent key stays apart from an explicit false
  // and is not added on writing.
  out->isNameModified = reader.optionalBool("is_name_modified");
  return out;
}

// Seventeen is the count with every optional present. Keys are not always the member names:
// isNameModified is written as "is_name_modified".
ordered_json PageViewLabelTypeParameter::toJson(const json&) const {
  ordered_json out = objectWithRoom(17);
  putMember(out, "text", text);
  if (translation_key) putMember(out, "translation_key", *translation_key);
  putMember(out, "fontColor", fontColor);
  putMember(out, "fontSize", fontSize);
  putMember(out, "alignment", alignment);
  putMember(out, "isUnderlined", isUnderlined);
  putMember(out, "isStrikedThrough", isStrikedThrough);
  putMember(out, "fontType", fontType);
  if (systemFontWeight) putMember(out, "systemFontWeight", *systemFontWeight);
  if (systemFontStyle) putMember(out, "systemFontStyle", *systemFontStyle);
  if (otherFontName) putMember(out, "otherFontName", *otherFontName);
  if (capitalization) putMember(out, "capitalization", *capitalization);
  if (url) putMember(out, "url", *url);
  if (textfield_style) putMember(out, "textfield_style", *textfield_style);
  putMember(out, "isOverriden", isOverriden);
  putMember(out, "tool_isTos", tool_isTos);
  if (isNameModified) putMember(out, "is_name_modified", *isNameModified);
  return out;
}

}  // namespace orvik
