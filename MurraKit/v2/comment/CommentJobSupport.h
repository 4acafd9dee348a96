#pragma once
// Steps the comment jobs share: a stored record a job needs (a missing one ends the job Failed
// with a fixed message followed by the id's text form), and the remote ids of tagged profiles.
#include <v2/action/ActionStatus.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>
#include <v2/network/Response.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace murra::v2::profile {
class ProfileRepository;
}

namespace murra::v2::comment {

inline constexpr const char* kNoPostKnown = "No post known for local id ";
inline constexpr const char* kNoCommentKnown = "No comment known for local id ";
inline constexpr const char* kNoParentComment = "No parent comment id found for action.parentCommentId ";
inline constexpr const char* kNoProfileFound = "No profile found for local id ";

/// The record, or throws action::MessageError(`message` + the id's text form); the job boundary
/// turns it into the job's failure.
template <class T>
T requireRecord(std::optional<T> record, const char* message, const models::LocalId& id) {
  if (!record) throw action::MessageError(message + models::toString(id));
  return std::move(*record);
}

/// The remote ids of `taggedProfileIds`, repetitions left out, first occurrences in order.
std::vector<models::RemoteId> resolveTaggedProfiles(profile::ProfileRepository& profiles,
                                                    const std::vector<models::LocalId>& taggedProfileIds);

/// The data of a success the job needs; throws "Success response but null data." without it.
template <class T>
const T& requireData(const network::Success<T>& success) {
  if (!success.data) throw action::MessageError("Success response but null data.");
  return *success.data;
}

}  // namespace murra::v2::comment
