#pragma once
// The jobs of the profile actions: fetch a profile (mine as "/profiles/me", by local or remote id),
// follow and unfollow, update and delete my profile, and the five paged lists (followers,
// followings, a post's likers, the top profiles, a search). Each reads the store, calls the
// profile API, and writes only once the service has accepted (a follow or unfollow answered 409
// counts as accepted).
//
// Counters stop at 0; a follow never lists a profile twice. A picture that cannot be uploaded
// fails the update before anything is sent, so the stored picture stays. Page cursors live in
// their factories, in memory (one per listed profile or post, one per search text, one for the
// top profiles), and move only once their page is stored; a page without data fails and writes
// nothing.
//
// Built once by the job dispatch; the jobs run one at a time on the action executor.
#include <v2/action/ActionJobFactory.h>
#include <v2/profile/ProfileAction.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace murra::v2::post {
class PostRepository;
}
namespace murra::v2::remote_file {
class RemoteFileUploader;
}

namespace murra::v2::profile {

class ProfileApi;
class ProfileRepository;
class RemoteProfileWriter;

/// Next-page cursors by key (a listed entity's local id, or a search text). A blank cursor: the
/// service said there is no further page.
using PageCursors = std::unordered_map<std::string, std::string>;

class GetProfileActionJobFactory final {
 public:
  GetProfileActionJobFactory(std::shared_ptr<ProfileRepository> profiles, std::shared_ptr<ProfileApi> api,
                             std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(const action::ProfileAction::GetProfileForLocalId& action);
  action::ActionJob invoke(const action::ProfileAction::GetProfileForRemoteId& action);

 private:
  std::shared_ptr<ProfileRepository> profiles_;
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<RemoteProfileWriter> writer_;
};

class FollowUnfollowProfileActionJobFactory final {
 public:
  FollowUnfollowProfileActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<ProfileRepository> profiles);
  action::ActionJob invoke(const action::ProfileAction::Follow& action);
  action::ActionJob invoke(const action::ProfileAction::Unfollow& action);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<ProfileRepository> profiles_;
};

class UpdateMyProfileActionJobFactory final {
 public:
  UpdateMyProfileActionJobFactory(std::shared_ptr<ProfileRepository> profiles, std::shared_ptr<ProfileApi> api,
                                  std::shared_ptr<remote_file::RemoteFileUploader> uploader,
                                  std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(const action::ProfileAction::UpdateMyProfile& action);

 private:
  std::shared_ptr<ProfileRepository> profiles_;
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<remote_file::RemoteFileUploader> uploader_;
  std::shared_ptr<RemoteProfileWriter> writer_;
};

class DeleteMyProfileActionJobFactory final {
 public:
  DeleteMyProfileActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<ProfileRepository> profiles);
  action::ActionJob invoke(const action::ProfileAction::DeleteMyProfile& action);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<ProfileRepository> profiles_;
};

class GetFollowersActionJobFactory final {
 public:
  GetFollowersActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<ProfileRepository> profiles,
                               std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(const models::LocalId& profileId, std::int32_t size, bool append);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<ProfileRepository> profiles_;
  std::shared_ptr<RemoteProfileWriter> writer_;
  std::shared_ptr<PageCursors> cursors_ = std::make_shared<PageCursors>(8);
};

class GetFollowingsActionJobFactory final {
 public:
  GetFollowingsActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<ProfileRepository> profiles,
                                std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(const models::LocalId& profileId, std::int32_t size, bool append);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<ProfileRepository> profiles_;
  std::shared_ptr<RemoteProfileWriter> writer_;
  std::shared_ptr<PageCursors> cursors_ = std::make_shared<PageCursors>(8);
};

class GetPostLikerActionJobFactory final {
 public:
  GetPostLikerActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<post::PostRepository> posts,
                               std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(const models::LocalId& postId, std::int32_t size, bool append);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<post::PostRepository> posts_;
  std::shared_ptr<RemoteProfileWriter> writer_;
  std::shared_ptr<PageCursors> cursors_ = std::make_shared<PageCursors>(8);
};

class GetProfilesForQueryActionJobFactory final {
 public:
  GetProfilesForQueryActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(const std::string& query, std::int32_t size, bool append);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<RemoteProfileWriter> writer_;
  /// By search text: the next page of one search never continues another.
  std::shared_ptr<PageCursors> cursors_ = std::make_shared<PageCursors>(8);
};

class GetTopProfilesActionJobFactory final {
 public:
  GetTopProfilesActionJobFactory(std::shared_ptr<ProfileApi> api, std::shared_ptr<RemoteProfileWriter> writer);
  action::ActionJob invoke(std::int32_t size, bool append);

 private:
  std::shared_ptr<ProfileApi> api_;
  std::shared_ptr<RemoteProfileWriter> writer_;
  std::shared_ptr<PageCursors> cursors_ = std::make_shared<PageCursors>(1);
};

}  // namespace murra::v2::profile
