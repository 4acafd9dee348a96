#pragma once
// Either kind of entity id, for the readers and observers of posts and profiles, which accept
// an entity named by its local or its remote id. A local id never equals a remote id, whatever
// their values: the alternative takes part in equality.
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>

#include <string>
#include <variant>

namespace murra::v2::models {

using MurraEntityId = std::variant<LocalId, RemoteId>;

/// The id's text, whichever its kind.
inline const std::string& value(const MurraEntityId& id) {
  return std::visit([](const auto& either) -> const std::string& { return either.value; }, id);
}

inline std::string toString(const MurraEntityId& id) {
  return std::visit([](const auto& either) { return toString(either); }, id);
}

}  // namespace murra::v2::models
