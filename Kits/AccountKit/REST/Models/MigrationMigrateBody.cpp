#include <AccountKit/REST/Models/MigrationMigrateBody.h>

#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::string_view MigrationMigrateBody::stringValue(CodingKeys key) {
  switch (key) {
    case CodingKeys::userId:
      return "user_id";
    case CodingKeys::userInstanceId:
      return "user_instance_id";
  }
  return {};
}

std::optional<MigrationMigrateBody::CodingKeys> MigrationMigrateBody::codingKey(std::string_view text) {
  if (text == "user_id") return CodingKeys::userId;
  if (text == "user_instance_id") return CodingKeys::userInstanceId;
  return std::nullopt;
}

std::size_t MigrationMigrateBody::hashValue() const {
  std::size_t seed = 0;
  detail::hashField(seed, userId);
  detail::hashField(seed, userInstanceId);
  return seed;
}

void to_json(nlohmann::json& json, const MigrationMigrateBody& value) {
  json = nlohmann::json::object();
  if (value.userId) json["user_id"] = *value.userId;
  if (value.userInstanceId) json["user_instance_id"] = *value.userInstanceId;
}

void from_json(const nlohmann::json& json, MigrationMigrateBody& value) {
  detail::requireObject(json, "MigrationMigrateBody");
  value.userId = platform::json::optionalString(json, "user_id", "MigrationMigrateBody");
  value.userInstanceId = platform::json::optionalString(json, "user_instance_id", "MigrationMigrateBody");
}

}  // namespace orvik::account
