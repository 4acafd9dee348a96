/*
 * Turns an author filter into text and into a hash, branching on the kind its variant holds.
 */
#include <v2/models/AuthorFilter.h>

#include <core/Hashing.h>

namespace murra::v2::models {

std::string toString(const AuthorFilter& filter) {
  if (filter.as<AuthorFilter::Me>()) return "Me";
  if (filter.as<AuthorFilter::NotMe>()) return "NotMe";
  // Only Profile is left here, so `as` cannot return null.
  return "Profile(profileId=" + toString(filter.as<AuthorFilter::Profile>()->profileId) + ")";
}

}  // namespace murra::v2::models

std::size_t std::hash<murra::v2::models::AuthorFilter>::operator()(
    const murra::v2::models::AuthorFilter& filter) const noexcept {
  using murra::v2::models::AuthorFilter;
  // The index keeps the kinds apart: Me hashes to 0, NotMe to 1.
  const std::size_t kind = filter.kind().index();
  if (const auto* profile = filter.as<AuthorFilter::Profile>()) {
    return murra::core::hashFields(kind, profile->profileId);
  }
  return kind;
}
