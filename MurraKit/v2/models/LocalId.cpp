/*
 * Supplies the placeholder id and the text and JSON forms of a local id, with one pair of JSON
 * overloads for each nlohmann type, json and ordered_json.
 */
#include <v2/models/LocalId.h>

#include <core/JsonText.h>

#include <nlohmann/json.hpp>

namespace murra::v2::models {

const LocalId& LocalId::INVALID() {
  // An ordinary value: a LocalId built from the same text compares equal to it.
  static const LocalId invalid{"invalid_local_id"};
  return invalid;
}

std::string toString(const LocalId& id) { return "LocalId(value=" + id.value + ")"; }

void to_json(nlohmann::json& json, const LocalId& id) { json = id.value; }
void to_json(nlohmann::ordered_json& json, const LocalId& id) { json = id.value; }
void from_json(const nlohmann::json& json, LocalId& id) { id.value = core::primitiveText(json, "LocalId"); }
void from_json(const nlohmann::ordered_json& json, LocalId& id) { id.value = core::primitiveText(json, "LocalId"); }

}  // namespace murra::v2::models
