/*
 * Turns each profile operation into one HTTP request and its answer into a Response. A public
 * method builds the URL. Operations with no answer body then go through send(), lists of profiles
 * through page(), and single-object answers set up their own parser. All paths end in the safe
 * response helpers, which receive the exception listener. The tasks use the object's members, so
 * the client object must stay alive while a task runs; the job factories do this by holding it in
 * a shared pointer.
 */
#include <v2/profile/ProfileApi.h>

#include <core/WireJson.h>
#include <v2/network/WirePage.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>

namespace murra::v2::profile {

// Checks that the answer is an object before reading any field. The keys are those of the request,
// "bio" and "profile_picture_file_id", not those of the UpdateMyProfile action's body.
RemoteProfileCreationUpdateResponseBody RemoteProfileCreationUpdateResponseBody::fromJson(
    const nlohmann::ordered_json& json) {
  core::requireObject(json, "profile update answer");
  RemoteProfileCreationUpdateResponseBody body;
  body.profileId = core::wireString(json, "profile_id");
  body.username = core::wireString(json, "username");
  body.displayName = core::wireString(json, "display_name");
  body.profilePictureFileId = core::wireString(json, "profile_picture_file_id");
  body.bio = core::wireString(json, "bio");
  return body;
}

// The counterpart of fromJson with the same five keys; a key changed in one must be changed in the
// other or a round trip breaks.
nlohmann::ordered_json RemoteProfileCreationUpdateResponseBody::toJson() const {
  nlohmann::ordered_json json;
  json["profile_id"] = profileId;
  json["username"] = username;
  json["display_name"] = displayName;
  json["profile_picture_file_id"] = profilePictureFileId;
  json["bio"] = bio;
  return json;
}

std::string createUpdateProfileBody(const std::string& username, const std::string& displayName,
                                    const models::RemoteId& picture, const std::string& bio,
                                    const std::string& preferredLanguage) {
  nlohmann::ordered_json body;
  body["username"] = username;
  body["display_name"] = displayName;
  // The invalid id is a marker inside the app, so it is turned into an empty string before it
  // reaches the wire. A valid id such as "f7" is sent as it is.
  body["profile_picture_file_id"] = picture == models::RemoteId::INVALID() ? std::string() : picture.value;
  body["bio"] = bio;
  body["preferred_language"] = preferredLanguage;
  return body.dump();
}

ProfileApiImpl::ProfileApiImpl(std::string socialBaseUrl, std::string recommendationBaseUrl,
                               std::shared_ptr<network::MurraHttpClient> client)
    : socialBaseUrl_(std::move(socialBaseUrl)),
      recommendationBaseUrl_(std::move(recommendationBaseUrl)),
      client_(std::move(client)) {}

void ProfileApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

// Method and URL are taken by value, so the coroutine frame owns them after the caller's own
// strings are gone.
platform::Task<Response<network::Nothing>> ProfileApiImpl::send(std::string method, std::string url) {
  auto call = network::httpCall(client_, std::move(method), std::move(url), std::nullopt);
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

// Common path of all profile lists. RemoteProfile::fromJson is the item parser, and the page
// parser wraps it to read the items and the paging data around them.
platform::Task<Response<ProfilePage>> ProfileApiImpl::page(std::string url) {
  auto call = network::httpCall(client_, "GET", std::move(url), std::nullopt);
  auto parse = network::wirePageParser<RemoteProfile>(RemoteProfile::fromJson);
  auto response = co_await network::safeResponse<ProfilePage>(listener_, std::move(call), std::move(parse));
  co_return response;
}

platform::Task<Response<RemoteProfileCreationUpdateResponseBody>> ProfileApiImpl::createUpdateProfile(
    std::string username, std::string displayName, models::RemoteId picture, std::string bio,
    std::string preferredLanguage) {
  // The JSON text is finished before the first suspension, and the same PUT serves both creating
  // and updating the profile.
  auto body = createUpdateProfileBody(username, displayName, picture, bio, preferredLanguage);
  auto call = network::httpCall(client_, "PUT", network::endpointUrl(socialBaseUrl_, {"profiles", "me"}),
                                std::move(body));
  auto parse = network::wireParser<RemoteProfileCreationUpdateResponseBody>(
      RemoteProfileCreationUpdateResponseBody::fromJson);
  auto response = co_await network::safeResponse<RemoteProfileCreationUpdateResponseBody>(listener_, std::move(call),
                                                                                          std::move(parse));
  co_return response;
}

platform::Task<Response<network::Nothing>> ProfileApiImpl::deleteMyProfile() {
  return send("DELETE", network::endpointUrl(socialBaseUrl_, {"profiles", "me"}));
}

// Not a coroutine itself: the id is copied into the URL before send() starts, so nothing refers to
// the parameter after the return. Following and unfollowing share one URL and differ only in POST
// and DELETE.
platform::Task<Response<network::Nothing>> ProfileApiImpl::followProfile(models::RemoteId profileId) {
  return send("POST", network::endpointUrl(socialBaseUrl_, {"profiles", profileId.value, "followers"}));
}

platform::Task<Response<network::Nothing>> ProfileApiImpl::unfollowProfile(models::RemoteId profileId) {
  return send("DELETE", network::endpointUrl(socialBaseUrl_, {"profiles", profileId.value, "followers"}));
}

platform::Task<Response<ProfilePage>> ProfileApiImpl::getFollowers(models::RemoteId profileId, std::int32_t size,
                                                                   Cursor cursor) {
  return page(network::pageUrl(socialBaseUrl_, {"profiles", profileId.value, "followers"}, size, cursor));
}

// The path segment is "follows", although the method and the list are called followings.
platform::Task<Response<ProfilePage>> ProfileApiImpl::getFollowings(models::RemoteId profileId, std::int32_t size,
                                                                    Cursor cursor) {
  return page(network::pageUrl(socialBaseUrl_, {"profiles", profileId.value, "follows"}, size, cursor));
}

// The id is a post's, while the items returned are profiles, so the same page parser applies.
platform::Task<Response<ProfilePage>> ProfileApiImpl::getPostLikers(models::RemoteId postId, std::int32_t size,
                                                                    Cursor cursor) {
  return page(network::pageUrl(socialBaseUrl_, {"posts", postId.value, "likes"}, size, cursor));
}

// The one operation that uses the recommendation base URL.
platform::Task<Response<ProfilePage>> ProfileApiImpl::getTopProfiles(std::int32_t size, Cursor cursor) {
  return page(network::pageUrl(recommendationBaseUrl_, {"profiles", "top"}, size, cursor));
}

platform::Task<Response<ProfilePage>> ProfileApiImpl::getProfilesForQuery(std::string query, std::int32_t size,
                                                                          Cursor cursor) {
  // The search names its cursor "next_page_cursor", unlike every other page.
  std::vector<std::pair<std::string, std::string>> items{{"query", std::move(query)}, {"size", std::to_string(size)}};
  // Without a cursor the key is left out, which asks for the first page: query "ann" and size 20
  // give two items, and a cursor "c2" adds next_page_cursor=c2 as the third.
  if (cursor) items.emplace_back("next_page_cursor", *cursor);
  return page(network::endpointUrl(socialBaseUrl_, {"profiles"}, items));
}

// "me" takes the place of a profile id in the path, so this reads profiles/me, the same address
// the update and the deletion use.
platform::Task<Response<RemoteProfile>> ProfileApiImpl::getMyProfile() { return getProfile(models::RemoteId{"me"}); }

platform::Task<Response<RemoteProfile>> ProfileApiImpl::getProfile(models::RemoteId profileId) {
  auto call = network::httpCall(client_, "GET", network::endpointUrl(socialBaseUrl_, {"profiles", profileId.value}),
                                std::nullopt);
  auto parse = network::wireParser<RemoteProfile>(RemoteProfile::fromJson);
  auto response = co_await network::safeResponse<RemoteProfile>(listener_, std::move(call), std::move(parse));
  co_return response;
}

}  // namespace murra::v2::profile
