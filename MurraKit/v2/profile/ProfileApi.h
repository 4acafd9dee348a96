#pragma once
// The client of the community service's profile endpoints: my profile (read, create or update,
// delete), any profile by remote id, follow and unfollow, the followers and followings of a
// profile, the likers of a post and the profile search on the social base URL; the top profiles
// on the recommendation base URL. Each operation is one request answered as a Response, never an
// exception (unless the debug exception listener raises a decoding failure again).
//
// Every id, query text and cursor is percent-encoded into the URL, so it never adds a path
// segment or a query key of its own. A page item that does not decode fails its page.
//
// Stateless after construction (the listener is set once, before any call): any thread.
#include <v2/models/RemoteId.h>
#include <v2/network/Api.h>
#include <v2/network/MurraHttpClient.h>
#include <v2/profile/RemoteProfile.h>

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace murra::v2::profile {

using network::PagingResponse;
using network::Response;
using ProfilePage = PagingResponse<RemoteProfile>;

/// The answer to creating or updating my profile: five strings, all required.
struct RemoteProfileCreationUpdateResponseBody {
  std::string profileId;
  std::string username;
  std::string displayName;
  /// Empty when the profile has no picture.
  std::string profilePictureFileId;
  std::string bio;

  static RemoteProfileCreationUpdateResponseBody fromJson(const nlohmann::ordered_json& json);
  nlohmann::ordered_json toJson() const;
  friend bool operator==(const RemoteProfileCreationUpdateResponseBody&,
                         const RemoteProfileCreationUpdateResponseBody&) = default;
};

class ProfileApi : public network::Api {
 public:
  using Cursor = std::optional<std::string>;

  /// PUT /profiles/me; the invalid picture id is sent as "".
  virtual platform::Task<Response<RemoteProfileCreationUpdateResponseBody>> createUpdateProfile(
      std::string username, std::string displayName, models::RemoteId picture, std::string bio,
      std::string preferredLanguage) = 0;
  virtual platform::Task<Response<network::Nothing>> deleteMyProfile() = 0;
  virtual platform::Task<Response<network::Nothing>> followProfile(models::RemoteId profileId) = 0;
  virtual platform::Task<Response<ProfilePage>> getFollowers(models::RemoteId profileId, std::int32_t size,
                                                             Cursor cursor) = 0;
  virtual platform::Task<Response<ProfilePage>> getFollowings(models::RemoteId profileId, std::int32_t size,
                                                              Cursor cursor) = 0;
  virtual platform::Task<Response<RemoteProfile>> getMyProfile() = 0;
  virtual platform::Task<Response<ProfilePage>> getPostLikers(models::RemoteId postId, std::int32_t size,
                                                              Cursor cursor) = 0;
  virtual platform::Task<Response<RemoteProfile>> getProfile(models::RemoteId profileId) = 0;
  virtual platform::Task<Response<ProfilePage>> getProfilesForQuery(std::string query, std::int32_t size,
                                                                    Cursor cursor) = 0;
  virtual platform::Task<Response<ProfilePage>> getTopProfiles(std::int32_t size, Cursor cursor) = 0;
  virtual platform::Task<Response<network::Nothing>> unfollowProfile(models::RemoteId profileId) = 0;
};

/// The creation or update body: "username", "display_name", "profile_picture_file_id" ("" for
/// the invalid id), "bio", "preferred_language", in that order.
std::string createUpdateProfileBody(const std::string& username, const std::string& displayName,
                                    const models::RemoteId& picture, const std::string& bio,
                                    const std::string& preferredLanguage);

class ProfileApiImpl final : public ProfileApi {
 public:
  ProfileApiImpl(std::string socialBaseUrl, std::string recommendationBaseUrl,
                 std::shared_ptr<network::MurraHttpClient> client);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;

  platform::Task<Response<RemoteProfileCreationUpdateResponseBody>> createUpdateProfile(
      std::string username, std::string displayName, models::RemoteId picture, std::string bio,
      std::string preferredLanguage) override;
  platform::Task<Response<network::Nothing>> deleteMyProfile() override;
  platform::Task<Response<network::Nothing>> followProfile(models::RemoteId profileId) override;
  platform::Task<Response<ProfilePage>> getFollowers(models::RemoteId profileId, std::int32_t size,
                                                     Cursor cursor) override;
  platform::Task<Response<ProfilePage>> getFollowings(models::RemoteId profileId, std::int32_t size,
                                                      Cursor cursor) override;
  platform::Task<Response<RemoteProfile>> getMyProfile() override;
  platform::Task<Response<ProfilePage>> getPostLikers(models::RemoteId postId, std::int32_t size,
                                                      Cursor cursor) override;
  platform::Task<Response<RemoteProfile>> getProfile(models::RemoteId profileId) override;
  platform::Task<Response<ProfilePage>> getProfilesForQuery(std::string query, std::int32_t size,
                                                            Cursor cursor) override;
  platform::Task<Response<ProfilePage>> getTopProfiles(std::int32_t size, Cursor cursor) override;
  platform::Task<Response<network::Nothing>> unfollowProfile(models::RemoteId profileId) override;

 private:
  platform::Task<Response<network::Nothing>> send(std::string method, std::string url);
  platform::Task<Response<ProfilePage>> page(std::string url);

  std::string socialBaseUrl_;
  std::string recommendationBaseUrl_;
  std::shared_ptr<network::MurraHttpClient> client_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::profile
