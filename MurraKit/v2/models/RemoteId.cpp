#include <v2/models/RemoteId.h>

#include <core/JsonText.h>

#include <nlohmann/json.hpp>

namespace murra::v2::models {

const RemoteId& RemoteId::INVALID() {
  static const RemoteId invalid{"invalid_remote_id"};
  return invalid;
}

std::string toString(const RemoteId& id) { return "RemoteId(value=" + id.value + ")"; }

void to_json(nlohmann::json& json, const RemoteId& id) { json = id.value; }
void to_json(nlohmann::ordered_json& json, const RemoteId& id) { json = id.value; }
void from_json(const nlohmann::json& json, RemoteId& id) { id.value = core::primitiveText(json, "RemoteId"); }
void from_json(const nlohmann::ordered_json& json, RemoteId& id) { id.value = core::primitiveText(json, "RemoteId"); }

}  // namespace murra::v2::models
