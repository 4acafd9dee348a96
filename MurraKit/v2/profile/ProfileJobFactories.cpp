/*
 * Turns profile actions and list requests into jobs that call the service and mirror its answer
 * into local storage. A factory's invoke() sends nothing; it returns a function holding shared
 * pointers and copied values, and running that function starts a coroutine that ends in an
 * ActionStatus. Single profiles go through storeFetched() and lists through fetchPage(), which
 * also keeps the next-page cursor in a map shared by all jobs of one factory. Changes such as a
 * follow, an update or a deletion are sent first and stored locally only after the service's
 * answer has been accepted.
 */
#include <v2/profile/ProfileJobFactories.h>
#include <v2/models/Counters.h>

#include <v2/action/JobEnd.h>
#include <v2/models/MurraProfile.h>
#include <v2/post/PostRepository.h>
#include <v2/profile/ProfileApi.h>
#include <v2/profile/ProfileRepository.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/remote_file/RemoteFileUploader.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace murra::v2::profile {

namespace {

using action::ActionStatus;
using action::ActionStatusSucceeded;
using L = ProfileRepository::ListIdentifier;
using RawProfile = ProfileRepository::RawProfile;
using PageRequest = std::function<platform::Task<Response<ProfilePage>>(std::optional<std::string>)>;

// The failure text for an answer that counts as a success but has no content to store.
const char* const kNullData = "Success response but null data.";

ActionStatus noProfile(const models::LocalId& profileId) {
  return action::failedWithMessage("No profile found for profile id " + toString(profileId));
}

// An empty text counts as blank too, since all_of is true for an empty range: "" and "  " are
// blank, " a" is not. The character is taken as unsigned because isspace is undefined for negative
// values, which bytes above 127 could be as plain char.
bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

/// One page of a list: with `append` it continues from the kept cursor (and ends at once when the
/// service said there is none); without, it starts over. The cursor moves only once the page is
/// stored, so a failed page can be asked again.
platform::Task<ActionStatus> fetchPage(std::shared_ptr<PageCursors> cursors, std::string key, bool append, L list,
                                       std::shared_ptr<RemoteProfileWriter> writer, PageRequest request) {
  // Stays empty without append, which makes the request ask for the first page.
  std::optional<std::string> cursor;
  if (append) {
    const auto kept = cursors->find(key);
    // A list that was never fetched is treated like one that has ended: both succeed without a
    // request. So an append brings nothing until a first page has been stored under this key.
    if (kept == cursors->end() || isBlank(kept->second)) co_return ActionStatusSucceeded{};
    cursor = kept->second;
  }
  auto requesting = request(cursor);
  auto answer = co_await std::move(requesting);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<ProfilePage>>(answer);
  // Two levels can be missing: the page itself and the list of items in it. Either one fails the
  // job before anything is written, so the stored list and the cursor stay as they were.
  if (!success.data || !success.data->data) co_return action::failedWithMessage(kNullData);
  // Must come before the cursor is saved on the next line. For example, with "c2" kept, an append
  // asks for "c2"; if the page is stored and names no further cursor, a blank one is kept and the
  // next append ends at the check above. If the write threw, "c2" would remain and the same page
  // could be asked for again.
  writer->write(list, *success.data->data, append);
  (*cursors)[key] = success.data->nextPageCursor;
  co_return ActionStatusSucceeded{};
}

// Shared end of both single-profile fetches. A given localId fixes the row to write; without one
// the writer chooses it. The parameters are taken by value, so they live in the coroutine frame.
platform::Task<ActionStatus> storeFetched(Response<RemoteProfile> answer, std::shared_ptr<ProfileRepository> profiles,
                                          std::shared_ptr<RemoteProfileWriter> writer,
                                          std::optional<models::LocalId> localId) {
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<RemoteProfile>>(answer);
  if (!success.data) co_return action::failedWithMessage(kNullData);
  // With a localId the answer is stored under exactly the id that was asked for, whatever remote
  // id it carries. Without one, the writer looks for the row that belongs to the remote profile.
  const auto row = localId ? success.data->toRawProfile(*localId) : writer->getRawProfile(*success.data);
  profiles->updateProfile(row);
  // Uses the picture id of the row just stored, so the index entry and the profile refer to the
  // same file.
  writer->insertProfilePictureFileIndex(row.pictureFileId);
  co_return ActionStatusSucceeded{};
}

platform::Task<ActionStatus> getProfileForLocalId(std::shared_ptr<ProfileRepository> profiles,
                                                  std::shared_ptr<ProfileApi> api,
                                                  std::shared_ptr<RemoteProfileWriter> writer,
                                                  models::LocalId localId) {
  const auto& me = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  // Only a starting value, because the variant needs one. Each path below either replaces it with
  // a real answer or ends the job.
  Response<RemoteProfile> answer = network::Error{};
  // My own profile is asked for as "me", so it can be fetched even when nothing is stored yet. Any
  // other local id has to be translated to a remote id through its stored row, and without that
  // row the job fails before a request is made.
  if (localId == me) {
    answer = co_await api->getMyProfile();
  } else {
    const auto stored = profiles->readProfile(localId);
    if (!stored) co_return noProfile(localId);
    answer = co_await api->getProfile(stored->remoteProfileId);
  }
  auto storing = storeFetched(std::move(answer), profiles, writer, localId);
  co_return co_await std::move(storing);
}

platform::Task<ActionStatus> getProfileForRemoteId(std::shared_ptr<ProfileRepository> profiles,
                                                   std::shared_ptr<ProfileApi> api,
                                                   std::shared_ptr<RemoteProfileWriter> writer,
                                                   models::RemoteId remoteId) {
  // The remote id is already what the service expects, so no stored row is needed and an unknown
  // profile can be fetched.
  auto answer = co_await api->getProfile(remoteId);
  // The local id is chosen when the answer is stored: the stored row's, "my_profile_id" for mine,
  // else a new one.
  auto storing = storeFetched(std::move(answer), profiles, writer, std::nullopt);
  co_return co_await std::move(storing);
}

/// Adds `id` at the end of the list (once) or takes its first entry out.
void changeList(ProfileRepository& profiles, const L& list, const models::LocalId& id, bool follow) {
  // Works on a copy of the list, changes it, and writes the whole list back. When there is nothing
  // to change, the early returns below skip the write.
  auto ids = profiles.readProfileIds(list);
  const auto at = std::find(ids.begin(), ids.end(), id);
  if (follow) {
    if (at != ids.end()) return;
    ids.push_back(id);
  } else {
    if (at == ids.end()) return;
    // Removes one entry only. From a, b, a, taking out a leaves b, a.
    ids.erase(at);
  }
  profiles.writeProfileIds(list, ids, false);
}

// Mirrors one accepted follow or unfollow in both profiles and both lists. Following raises my
// follows from 10 to 11 and the target's followers from 4 to 5. Both rows are taken by value, so
// the caller's copies are not changed.
void applyFollow(ProfileRepository& profiles, RawProfile target, RawProfile mine, bool follow) {
  mine.nbFollows = follow ? mine.nbFollows + 1 : lowered(mine.nbFollows);
  target.nbFollowers = follow ? target.nbFollowers + 1 : lowered(target.nbFollowers);
  target.isFollowed = follow;
  profiles.updateProfile(mine);
  profiles.updateProfile(target);
  changeList(profiles, L{L::Followings{mine.profileId}}, target.profileId, follow);
  changeList(profiles, L{L::Followers{target.profileId}}, mine.profileId, follow);
}

platform::Task<ActionStatus> followOrUnfollow(std::shared_ptr<ProfileApi> api,
                                              std::shared_ptr<ProfileRepository> profiles, models::LocalId profileId,
                                              bool follow) {
  // Both rows are read before the request, so a missing one fails the job while the service is
  // still unchanged. The target's row supplies the remote id, and my row is needed for its count
  // and for my list.
  const auto target = profiles->readProfile(profileId);
  if (!target) co_return noProfile(profileId);
  const auto mine = profiles->readProfile(models::MurraProfile::MY_PROFILE_LOCAL_ID());
  if (!mine) co_return action::failedWithMessage("No profile found for current user.");
  Response<network::Nothing> answer = network::Error{};
  if (follow) {
    answer = co_await api->followProfile(target->remoteProfileId);
  } else {
    answer = co_await api->unfollowProfile(target->remoteProfileId);
  }
  if (auto* error = std::get_if<network::Error>(&answer)) {
    // Every error but CONFLICT ends the job as failed with nothing stored. With CONFLICT, the
    // stored flag decides: a Follow whose flag is still false goes on and is applied locally,
    // while one whose flag is already true succeeds without raising the counts again.
    if (error->status != network::Status::CONFLICT) co_return action::failedWithNetworkError(*error);
    // The service already had it so: mirror it unless the stored flag agrees already.
    if (target->isFollowed == follow) co_return ActionStatusSucceeded{};
  }
  applyFollow(*profiles, *target, *mine, follow);
  co_return ActionStatusSucceeded{};
}

platform::Task<ActionStatus> deleteMyProfile(std::shared_ptr<ProfileApi> api,
                                             std::shared_ptr<ProfileRepository> profiles) {
  auto answer = co_await api->deleteMyProfile();
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  // Reached only after the service accepted the deletion, so a failed request leaves my stored
  // profile in place and the action can be tried again.
  profiles->deleteProfile(models::MurraProfile::MY_PROFILE_LOCAL_ID());
  co_return ActionStatusSucceeded{};
}

platform::Task<ActionStatus> updateMyProfile(std::shared_ptr<ProfileRepository> profiles,
                                             std::shared_ptr<ProfileApi> api,
                                             std::shared_ptr<remote_file::RemoteFileUploader> uploader,
                                             std::shared_ptr<RemoteProfileWriter> writer,
                                             std::shared_ptr<const action::ProfileAction::UpdateMyProfile> update) {
  // Remains the invalid id when the update names no picture entry, and createUpdateProfileBody
  // then sends an empty string.
  auto picture = models::RemoteId::INVALID();
  // The entry is a reference into the update, and it stays valid across the upload because this
  // coroutine holds the update through its own shared pointer.
  if (const auto& entry = update->jpgPictureRemoteFileEntryId()) {
    auto uploading = uploader->uploadRemoteFileEntry(*entry, "cover-profile-murra", "image/jpeg");
    const auto uploaded = co_await std::move(uploading);
    // Sending the update without it would clear the picture the profile has: nothing is sent.
    if (!uploaded) co_return action::failedWithMessage("Failed to upload remote file.");
    picture = *uploaded;
  }
  // The request takes its texts by value, so they are copied out of the shared update here. It
  // must follow the upload, because the picture's remote id is only known then.
  auto request = api->createUpdateProfile(update->username(), update->displayName(), picture, update->bio(),
                                          update->preferredLanguage());
  auto answer = co_await std::move(request);
  if (auto* error = std::get_if<network::Error>(&answer)) co_return action::failedWithNetworkError(*error);
  auto& success = std::get<network::Success<RemoteProfileCreationUpdateResponseBody>>(answer);
  // Only a 200 with its body is accepted: any other 2xx (a 201 reads as UNKNOWN) stores nothing.
  if (success.status != network::Status::SUCCESS || !success.data) {
    co_return action::failedWithMessage("Error with status " + std::string(toString(success.status)));
  }
  const auto& body = *success.data;
  const auto& me = models::MurraProfile::MY_PROFILE_LOCAL_ID();
  // Starts from the stored row so that what the answer does not carry, such as the follow counts,
  // is kept. With no stored row, a default one is built from the id the service returned.
  auto row = profiles->readProfile(me).value_or(RawProfile::makeDefault(me, models::RemoteId{body.profileId}));
  // Set again even when a row existed, so a stored id that differs from the service's is replaced.
  // The texts below also come from the answer and not from the update, so the row shows what the
  // service accepted.
  row.remoteProfileId = models::RemoteId{body.profileId};
  row.username = body.username;
  row.displayName = body.displayName;
  row.biography = body.bio;
  // The reverse of the request's rule: the service's empty string becomes the invalid id again, so
  // the rest of the app has one marker for no picture.
  row.pictureFileId = body.profilePictureFileId.empty() ? models::RemoteId::INVALID()
                                                        : models::RemoteId{body.profilePictureFileId};
  writer->insertProfilePictureFileIndex(row.pictureFileId);
  profiles->updateProfile(row);
  co_return ActionStatusSucceeded{};
}

}  // namespace

GetProfileActionJobFactory::GetProfileActionJobFactory(std::shared_ptr<ProfileRepository> profiles,
                                                       std::shared_ptr<ProfileApi> api,
                                                       std::shared_ptr<RemoteProfileWriter> writer)
    : profiles_(std::move(profiles)), api_(std::move(api)), writer_(std::move(writer)) {}

// The job captures copies of the pointers and of the id, not the factory or the action, so it can
// run after both are gone. The coroutine receives them by value in turn and does not depend on the
// function object staying alive.
action::ActionJob GetProfileActionJobFactory::invoke(const action::ProfileAction::GetProfileForLocalId& action) {
  return [profiles = profiles_, api = api_, writer = writer_, id = action.localProfileId()]() {
    return action::endingWithStatus(getProfileForLocalId(profiles, api, writer, id));
  };
}

// Needs the remote id only; which local row the answer lands in is settled when it is stored.
action::ActionJob GetProfileActionJobFactory::invoke(const action::ProfileAction::GetProfileForRemoteId& action) {
  return [profiles = profiles_, api = api_, writer = writer_, id = action.remoteProfileId()]() {
    return action::endingWithStatus(getProfileForRemoteId(profiles, api, writer, id));
  };
}

FollowUnfollowProfileActionJobFactory::FollowUnfollowProfileActionJobFactory(
    std::shared_ptr<ProfileApi> api, std::shared_ptr<ProfileRepository> profiles)
    : api_(std::move(api)), profiles_(std::move(profiles)) {}

// Follow and Unfollow share one coroutine; the last argument is the state wanted afterwards, true
// here and false for Unfollow.
action::ActionJob FollowUnfollowProfileActionJobFactory::invoke(const action::ProfileAction::Follow& action) {
  return [api = api_, profiles = profiles_, id = action.profileId()]() {
    return action::endingWithStatus(followOrUnfollow(api, profiles, id, true));
  };
}

action::ActionJob FollowUnfollowProfileActionJobFactory::invoke(const action::ProfileAction::Unfollow& action) {
  return [api = api_, profiles = profiles_, id = action.profileId()]() {
    return action::endingWithStatus(followOrUnfollow(api, profiles, id, false));
  };
}

UpdateMyProfileActionJobFactory::UpdateMyProfileActionJobFactory(
    std::shared_ptr<ProfileRepository> profiles, std::shared_ptr<ProfileApi> api,
    std::shared_ptr<remote_file::RemoteFileUploader> uploader, std::shared_ptr<RemoteProfileWriter> writer)
    : profiles_(std::move(profiles)),
      api_(std::move(api)),
      uploader_(std::move(uploader)),
      writer_(std::move(writer)) {}

action::ActionJob UpdateMyProfileActionJobFactory::invoke(const action::ProfileAction::UpdateMyProfile& action) {
  // One constant copy of the action is shared by the job and its coroutine, so the five values are
  // copied once and not again for each run.
  auto update = std::make_shared<const action::ProfileAction::UpdateMyProfile>(action);
  return [profiles = profiles_, api = api_, uploader = uploader_, writer = writer_, update]() {
    return action::endingWithStatus(updateMyProfile(profiles, api, uploader, writer, update));
  };
}

DeleteMyProfileActionJobFactory::DeleteMyProfileActionJobFactory(std::shared_ptr<ProfileApi> api,
                                                                 std::shared_ptr<ProfileRepository> profiles)
    : api_(std::move(api)), profiles_(std::move(profiles)) {}

// The action parameter has no name because a deletion carries nothing the job needs; the profile
// is always my own.
action::ActionJob DeleteMyProfileActionJobFactory::invoke(const action::ProfileAction::DeleteMyProfile&) {
  return [api = api_, profiles = profiles_]() { return action::endingWithStatus(deleteMyProfile(api, profiles)); };
}

namespace {

/// The first step of a listed entity's page: without `append` its kept cursor is removed before
/// anything else (the first page is asked for, even if the fetch then fails); with it, false when
/// there is no further page (no cursor, or a blank one).
bool forgetOrCheckCursor(PageCursors& cursors, const std::string& key, bool append) {
  if (!append) {
    cursors.erase(key);
    // True also when no cursor was kept: a first page may be asked for at any time.
    return true;
  }
  const auto kept = cursors.find(key);
  return kept != cursors.end() && !isBlank(kept->second);
}

/// The job of a page of a listed profile's followers or followings.
platform::Task<ActionStatus> profileListPage(std::shared_ptr<ProfileApi> api,
                                             std::shared_ptr<ProfileRepository> profiles,
                                             std::shared_ptr<RemoteProfileWriter> writer,
                                             std::shared_ptr<PageCursors> cursors, models::LocalId profileId,
                                             std::int32_t size, bool append, bool followers) {
  // The check comes before the profile is read, so an append at the end of a list succeeds even if
  // the profile is no longer stored. The key is the bare profile id with no mark for followers or
  // followings, so the two lists need separate maps; each factory passes its own.
  if (!forgetOrCheckCursor(*cursors, profileId.value, append)) co_return ActionStatusSucceeded{};
  const auto stored = profiles->readProfile(profileId);
  if (!stored) co_return noProfile(profileId);
  // Binds everything but the cursor, so fetchPage needs to know nothing about the kind of list. It
  // holds the API by shared pointer, which keeps it alive until the request has been answered.
  PageRequest request = [api, remoteId = stored->remoteProfileId, size, followers](std::optional<std::string> cursor) {
    if (followers) return api->getFollowers(remoteId, size, std::move(cursor));
    return api->getFollowings(remoteId, size, std::move(cursor));
  };
  // The list is stored under the local id, while the request above uses the remote one; mixing
  // them up would store the page where no reader looks for it.
  const L list = followers ? L{L::Followers{profileId}} : L{L::Followings{profileId}};
  // Without append the old cursor is already gone at this point. If this fetch fails, a later
  // append finds no cursor and ends without a request, so the list has to be started over.
  auto fetching = fetchPage(cursors, profileId.value, append, list, writer, std::move(request));
  co_return co_await std::move(fetching);
}

platform::Task<ActionStatus> likersPage(std::shared_ptr<ProfileApi> api, std::shared_ptr<post::PostRepository> posts,
                                        std::shared_ptr<RemoteProfileWriter> writer,
                                        std::shared_ptr<PageCursors> cursors, models::LocalId postId, std::int32_t size,
                                        bool append) {
  if (!forgetOrCheckCursor(*cursors, postId.value, append)) co_return ActionStatusSucceeded{};
  // The post has to be stored locally, since its row supplies the remote id that the service
  // knows. Without it the job fails and no request is made.
  const auto post = posts->readPost(postId);
  if (!post) co_return action::failedWithMessage("No post found for post id " + toString(postId));
  PageRequest request = [api, remoteId = post->remotePostId, size](std::optional<std::string> cursor) {
    return api->getPostLikers(remoteId, size, std::move(cursor));
  };
  // The likers are kept under the post's local id, both as the cursor key and as the name of the
  // list.
  auto fetching = fetchPage(cursors, postId.value, append, L{L::PostLikers{postId}}, writer, std::move(request));
  co_return co_await std::move(fetching);
}

}  // namespace

GetFollowersActionJobFactory::GetFollowersActionJobFactory(std::shared_ptr<ProfileApi> api,
                                                           std::shared_ptr<ProfileRepository> profiles,
                                                           std::shared_ptr<RemoteProfileWriter> writer)
    : api_(std::move(api)), profiles_(std::move(profiles)), writer_(std::move(writer)) {}

action::ActionJob GetFollowersActionJobFactory::invoke(const models::LocalId& profileId, std::int32_t size,
                                                       bool append) {
  return [api = api_, profiles = profiles_, writer = writer_, cursors = cursors_, profileId, size, append]() {
    // The final true selects followers; the followings factory passes false to the same coroutine.
    return action::endingWithStatus(profileListPage(api, profiles, writer, cursors, profileId, size, append, true));
  };
}

GetFollowingsActionJobFactory::GetFollowingsActionJobFactory(std::shared_ptr<ProfileApi> api,
                                                             std::shared_ptr<ProfileRepository> profiles,
                                                             std::shared_ptr<RemoteProfileWriter> writer)
    : api_(std::move(api)), profiles_(std::move(profiles)), writer_(std::move(writer)) {}

action::ActionJob GetFollowingsActionJobFactory::invoke(const models::LocalId& profileId, std::int32_t size,
                                                        bool append) {
  return [api = api_, profiles = profiles_, writer = writer_, cursors = cursors_, profileId, size, append]() {
    return action::endingWithStatus(profileListPage(api, profiles, writer, cursors, profileId, size, append, false));
  };
}

GetPostLikerActionJobFactory::GetPostLikerActionJobFactory(std::shared_ptr<ProfileApi> api,
                                                           std::shared_ptr<post::PostRepository> posts,
                                                           std::shared_ptr<RemoteProfileWriter> writer)
    : api_(std::move(api)), posts_(std::move(posts)), writer_(std::move(writer)) {}

action::ActionJob GetPostLikerActionJobFactory::invoke(const models::LocalId& postId, std::int32_t size, bool append) {
  return [api = api_, posts = posts_, writer = writer_, cursors = cursors_, postId, size, append]() {
    return action::endingWithStatus(likersPage(api, posts, writer, cursors, postId, size, append));
  };
}

GetProfilesForQueryActionJobFactory::GetProfilesForQueryActionJobFactory(std::shared_ptr<ProfileApi> api,
                                                                         std::shared_ptr<RemoteProfileWriter> writer)
    : api_(std::move(api)), writer_(std::move(writer)) {}

// The query text is both the cursor key and part of the list's identity. It is compared exactly as
// typed, so "Ann" and "ann" page independently.
action::ActionJob GetProfilesForQueryActionJobFactory::invoke(const std::string& query, std::int32_t size,
                                                              bool append) {
  PageRequest request = [api = api_, query, size](std::optional<std::string> cursor) {
    return api->getProfilesForQuery(query, size, std::move(cursor));
  };
  // Goes straight to fetchPage without removing the kept cursor first. If a new first page fails,
  // the cursor from the earlier pages is still there and a later append continues from it, unlike
  // in the follower, following and liker lists.
  return [writer = writer_, cursors = cursors_, query, append, request]() {
    return action::endingWithStatus(fetchPage(cursors, query, append, L{L::QueryProfiles{query}}, writer, request));
  };
}

GetTopProfilesActionJobFactory::GetTopProfilesActionJobFactory(std::shared_ptr<ProfileApi> api,
                                                               std::shared_ptr<RemoteProfileWriter> writer)
    : api_(std::move(api)), writer_(std::move(writer)) {}

// There is just one top list, so a fixed key is enough for its cursor. As with the search, a
// failed first page leaves the kept cursor untouched.
action::ActionJob GetTopProfilesActionJobFactory::invoke(std::int32_t size, bool append) {
  PageRequest request = [api = api_, size](std::optional<std::string> cursor) {
    return api->getTopProfiles(size, std::move(cursor));
  };
  return [writer = writer_, cursors = cursors_, append, request]() {
    return action::endingWithStatus(fetchPage(cursors, "profiles_top", append, L{L::TopProfiles{}}, writer, request));
  };
}

}  // namespace murra::v2::profile
