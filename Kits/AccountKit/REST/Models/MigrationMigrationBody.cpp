#include <AccountKit/REST/Models/MigrationMigrationBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view MigrationMigrationBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::refreshToken:
      return "refresh_token";
  }
  return {};
}

std::optional<MigrationMigrationBody::CodingKeys> MigrationMigrationBody::codingKey(std::string_view text) {
  if (text == "refresh_token") return CodingKeys::refreshToken;
  return std::nullopt;
}

std::size_t MigrationMigrationBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, refreshToken);
  return seed;
}

void to_json(nlohmann::json& json, const MigrationMigrationBody& value) {
  json = nlohmann::json::object();
  json["refresh_token"] = value.refreshToken;
}

void from_json(const nlohmann::json& json, MigrationMigrationBody& value) {
  detail::requireObject(json, "MigrationMigrationBody");
  value.refreshToken = platform::json::requireString(json, "refresh_token", "MigrationMigrationBody");
}

}  // namespace orvik::account
