#include <AccountKit/REST/Models/PushTokenPushTokenBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view PushTokenPushTokenBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::pushToken:
      return "push_token";
  }
  return {};
}

std::optional<PushTokenPushTokenBody::CodingKeys> PushTokenPushTokenBody::codingKey(std::string_view text) {
  if (text == "push_token") return CodingKeys::pushToken;
  return std::nullopt;
}

std::size_t PushTokenPushTokenBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, pushToken);
  return seed;
}

void to_json(nlohmann::json& json, const PushTokenPushTokenBody& value) {
  json = nlohmann::json::object();
  json["push_token"] = value.pushToken;
}

void from_json(const nlohmann::json& json, PushTokenPushTokenBody& value) {
  detail::requireObject(json, "PushTokenPushTokenBody");
  value.pushToken = platform::json::requireString(json, "push_token", "PushTokenPushTokenBody");
}

}  // namespace orvik::account
