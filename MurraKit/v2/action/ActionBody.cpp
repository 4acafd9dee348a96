/*
 * Turns ids, id lists and id maps into ordered JSON, and reads them back out of action bodies. The
 * container readers fetch their value through one checked lookup, test its kind, then convert it
 * element by element; the single-value readers leave every check to the core helper. Nothing is
 * shared between calls.
 */
#include <v2/action/ActionBody.h>

#include <core/JsonText.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

namespace murra::v2::action::body {
namespace {

// The result refers into `body`, so it must not outlive it or be used after members are added. The
// object test comes first because find() on a non-object returns end(), which would be reported as
// a missing member.
const nlohmann::ordered_json& member(const nlohmann::ordered_json& body, std::string_view key) {
  if (!body.is_object()) {
    throw platform::json::JsonError("Expected a JSON object holding '" + std::string(key) + "' but found " +
                                    body.type_name());
  }
  const auto it = body.find(key);
  if (it == body.end()) throw platform::json::JsonError("Missing member '" + std::string(key) + "'");
  return *it;
}

}  // namespace

nlohmann::ordered_json idList(const std::vector<models::LocalId>& ids) {
  // Starting from array() makes an empty list `[]`; a default-constructed value would be null,
  // which ids() rejects.
  nlohmann::ordered_json array = nlohmann::ordered_json::array();
  for (const auto& id : ids) array.push_back(id.value);
  return array;
}

nlohmann::ordered_json idMap(const std::map<std::string, models::LocalId>& ids) {
  // An empty map likewise gives `{}`, which idMapOf() accepts.
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, id] : ids) object[key] = id.value;
  return object;
}

nlohmann::ordered_json collectionFetch(const std::string& collectionKey, std::int32_t size, bool append) {
  nlohmann::ordered_json body = nlohmann::ordered_json::object();
  body["collection_key"] = collectionKey;
  body["size"] = size;
  body["append"] = append;
  return body;
}

std::string text(const nlohmann::ordered_json& body, std::string_view key) {
  return core::requirePrimitiveText(body, key);
}

models::LocalId id(const nlohmann::ordered_json& body, std::string_view key) {
  return models::LocalId{core::requirePrimitiveText(body, key)};
}

std::vector<models::LocalId> ids(const nlohmann::ordered_json& body, std::string_view key) {
  const auto& array = member(body, key);
  if (!array.is_array()) {
    throw platform::json::JsonError("Member '" + std::string(key) + "' is not a JSON array but " + array.type_name());
  }
  std::vector<models::LocalId> out;
  out.reserve(array.size());
  // One element that is not a primitive fails the whole read; no partial list is returned.
  for (const auto& element : array) out.push_back(models::LocalId{core::primitiveText(element, key)});
  return out;
}

std::map<std::string, models::LocalId> idMapOf(const nlohmann::ordered_json& body, std::string_view key) {
  const auto& object = member(body, key);
  if (!object.is_object()) {
    throw platform::json::JsonError("Member '" + std::string(key) + "' is not a JSON object but " + object.type_name());
  }
  std::map<std::string, models::LocalId> out;
  for (const auto& [name, value] : object.items()) {
    // The dotted name places a failure: member "a" of key "ids" is passed as "ids.a". The result
    // is sorted by name, not in body order.
    out.emplace(name, models::LocalId{core::primitiveText(value, std::string(key) + "." + name)});
  }
  return out;
}

}  // namespace murra::v2::action::body
