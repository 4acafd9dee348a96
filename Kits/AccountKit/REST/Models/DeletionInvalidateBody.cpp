#include <AccountKit/REST/Models/DeletionInvalidateBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view DeletionInvalidateBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::token:
      return "token";
  }
  return {};
}

std::optional<DeletionInvalidateBody::CodingKeys> DeletionInvalidateBody::codingKey(std::string_view text) {
  if (text == "token") return CodingKeys::token;
  return std::nullopt;
}

std::size_t DeletionInvalidateBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, token);
  return seed;
}

void to_json(nlohmann::json& json, const DeletionInvalidateBody& value) {
  json = nlohmann::json::object();
  if (value.token) json["token"] = *value.token;
}

void from_json(const nlohmann::json& json, DeletionInvalidateBody& value) {
  detail::requireObject(json, "DeletionInvalidateBody");
  value.token = platform::json::optionalString(json, "token", "DeletionInvalidateBody");
}

}  // namespace orvik::account
