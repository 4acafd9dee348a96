#include <AccountKit/REST/Models/ErrorsHttpError.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view ErrorsHttpError::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::kind:
      return "kind";
    case CodingKeys::message:
      return "message";
  }
  return {};
}

std::optional<ErrorsHttpError::CodingKeys> ErrorsHttpError::codingKey(std::string_view text) {
  if (text == "kind") return CodingKeys::kind;
  if (text == "message") return CodingKeys::message;
  return std::nullopt;
}

std::size_t ErrorsHttpError::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, kind);
  detail::hashField(seed, message);
  return seed;
}

void to_json(nlohmann::json& json, const ErrorsHttpError& value) {
  json = nlohmann::json::object();
  if (value.kind) json["kind"] = *value.kind;
  if (value.message) json["message"] = *value.message;
}

void from_json(const nlohmann::json& json, ErrorsHttpError& value) {
  detail::requireObject(json, "ErrorsHttpError");
  value.kind = platform::json::optionalString(json, "kind", "ErrorsHttpError");
  value.message = platform::json::optionalString(json, "message", "ErrorsHttpError");
}

}  // namespace orvik::account
