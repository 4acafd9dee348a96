/*
 * Writes an activity as text and hashes it, both from the same eight fields in declaration order.
 */
#include <v2/models/MurraActivity.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

namespace murra::v2::models {

std::string toString(const MurraActivity& a) {
  return core::TextForm("MurraActivity")
      .field("activityId", a.activityId)
      .field("profileId", a.profileId)
      .field("key", a.key)
      .field("isRead", a.isRead)
      .field("relatedPostId", a.relatedPostId)
      .field("relatedCommentId", a.relatedCommentId)
      .field("relatedProfileId", a.relatedProfileId)
      .field("createdAt", a.createdAt)
      .str();
}

}  // namespace murra::v2::models

// The defaulted equality picks up a new field by itself, while this list and the one in toString
// are extended by hand. A field left out here still gives a valid hash, only with more collisions.
std::size_t std::hash<murra::v2::models::MurraActivity>::operator()(
    const murra::v2::models::MurraActivity& a) const noexcept {
  return murra::core::hashFields(a.activityId, a.profileId, a.key, a.isRead, a.relatedPostId, a.relatedCommentId,
                                 a.relatedProfileId, a.createdAt);
}
