/*
 * Translates the local ids of tagged profiles into the remote ids a request needs.
 */
#include <v2/comment/CommentJobSupport.h>

#include <v2/profile/ProfileRepository.h>

#include <algorithm>

namespace murra::v2::comment {

std::vector<models::RemoteId> resolveTaggedProfiles(profile::ProfileRepository& profiles,
                                                    const std::vector<models::LocalId>& taggedProfileIds) {
  std::vector<models::LocalId> distinct;
  // The list [a, b, a] becomes [a, b], so a repeated tag costs one lookup and is sent once.
  for (const auto& id : taggedProfileIds)
    if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
  std::vector<models::RemoteId> remoteIds;
  // The first profile without a record throws, so no partial list is returned.
  for (const auto& id : distinct)
    remoteIds.push_back(requireRecord(profiles.readProfile(id), kNoProfileFound, id).remoteProfileId);
  return remoteIds;
}

}  // namespace murra::v2::comment
