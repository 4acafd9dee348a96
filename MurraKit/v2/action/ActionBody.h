#pragma once
// Writing and reading the members of action bodies the way every family encodes them: ids as
// JSON strings holding their value, id lists as arrays of strings, id maps as nested objects.
//
// Reading is strict about shape and lenient about primitives, as stored bodies have always been
// read: a member that must hold text or an id may be any JSON primitive (its text is taken, null
// giving "null"), never an object or an array; a missing member is an error. Every failure is a
// platform::json::JsonError whose message names the member.
#include <v2/models/LocalId.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace murra::v2::action::body {

/// An array of the ids' values, in list order.
nlohmann::ordered_json idList(const std::vector<models::LocalId>& ids);
/// An object with one member per entry (key -> the id's value), in the map's order.
nlohmann::ordered_json idMap(const std::map<std::string, models::LocalId>& ids);

/// The body of every family's collection fetch: {"collection_key", "size", "append"}, in that
/// order (a family may add members after them).
nlohmann::ordered_json collectionFetch(const std::string& collectionKey, std::int32_t size, bool append);

/// The text of primitive member `key`.
std::string text(const nlohmann::ordered_json& body, std::string_view key);
/// A LocalId from the text of primitive member `key`.
models::LocalId id(const nlohmann::ordered_json& body, std::string_view key);
/// Member `key` must be an array of primitives.
std::vector<models::LocalId> ids(const nlohmann::ordered_json& body, std::string_view key);
/// Member `key` must be an object whose members are primitives.
std::map<std::string, models::LocalId> idMapOf(const nlohmann::ordered_json& body, std::string_view key);

}  // namespace murra::v2::action::body
