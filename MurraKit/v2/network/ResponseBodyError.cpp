/*
 * Converts between a service's error text and its two fields; decode either returns both or throws
 * ResponseBodyDecodingError, so callers do not see a half-filled value.
 */
#include <v2/network/ResponseBodyError.h>

#include <Platform/Core/Json.h>
#include <core/TextForm.h>

#include <nlohmann/json.hpp>

namespace murra::v2::network {

namespace {

std::string requireErrorText(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) throw ResponseBodyDecodingError(std::string("error body: member \"") + key + "\" is missing");
  if (!it->is_string())
    throw ResponseBodyDecodingError(std::string("error body: member \"") + key + "\" is not a string");
  return it->get<std::string>();
}

}  // namespace

ResponseBodyError ResponseBodyError::decode(std::string_view text) {
  std::optional<nlohmann::json> json = platform::json::tryParse(text);
  if (!json) throw ResponseBodyDecodingError("error body: not JSON");
  if (!json->is_object()) throw ResponseBodyDecodingError("error body: not a JSON object");
  ResponseBodyError body;
  // "message" is checked first, so an empty object is reported as lacking "message", not "kind".
  body.message = requireErrorText(*json, "message");
  body.kind = requireErrorText(*json, "kind");
  return body;
}

std::string ResponseBodyError::encode() const {
  // ordered_json keeps insertion order; the plain json type sorts its keys and would write "kind"
  // first.
  nlohmann::ordered_json json;
  json["message"] = message;
  json["kind"] = kind;
  return platform::json::write(json, {.escapeSlashes = false});
}

std::string toString(const ResponseBodyError& body) {
  return core::TextForm("ResponseBodyError").field("message", body.message).field("kind", body.kind).str();
}

}  // namespace murra::v2::network
