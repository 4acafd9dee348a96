#pragma once
// Hashes of the single collection groups, so that get-collection actions can fold their
// collection into their hash like any other field. Each group hashes as the collection holding
// it, which keeps equal groups hashing equally.
#include <v2/models/MurraEntityCollection.h>

#include <cstddef>
#include <functional>

#define MURRA_COLLECTION_GROUP_HASH(Group)                                                                       \
  template <>                                                                                                    \
  struct std::hash<murra::v2::models::MurraEntityCollection::Group> {                                            \
    std::size_t operator()(const murra::v2::models::MurraEntityCollection::Group& g) const noexcept {            \
      return std::hash<murra::v2::models::MurraEntityCollection>{}(murra::v2::models::MurraEntityCollection(g)); \
    }                                                                                                            \
  };

MURRA_COLLECTION_GROUP_HASH(Activity)
MURRA_COLLECTION_GROUP_HASH(Comment)
MURRA_COLLECTION_GROUP_HASH(Post)
MURRA_COLLECTION_GROUP_HASH(Profile)
MURRA_COLLECTION_GROUP_HASH(Project)

#undef MURRA_COLLECTION_GROUP_HASH
