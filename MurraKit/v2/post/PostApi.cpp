/*
 * Turns post operations into HTTP requests and their JSON answers into typed results. An operation
 * builds its URL from one of two base URLs and hands it to one of three private coroutines: send
 * when no data is expected back, page for a cursor page, list for a bare array of posts. Those run
 * the request through the network helpers together with the exception listener, and page and list
 * also pass a decoder built on parseAnswer. The single-post operation has no endpoint of its own
 * here and goes through the batch one.
 */
#include <v2/post/PostApi.h>

#include <v2/network/WirePage.h>

#include <core/WireJson.h>

#include <nlohmann/json.hpp>

#include <utility>

namespace murra::v2::post {

namespace {

using network::DecodingError;
using Query = std::vector<std::pair<std::string, std::string>>;

// Both decoders start here, so a parser failure reaches them as DecodingError and no nlohmann type
// leaks out of the parse step. Empty text is not valid JSON and fails the same way.
nlohmann::ordered_json parseAnswer(const std::string& text) {
  // Checked before parsing, so an oversized answer never gets a JSON tree built for it. The limit
  // itself is accepted: 33,554,432 bytes pass, one more is refused.
  if (text.size() > kMaxPostAnswerBytes) throw DecodingError("post answer larger than 32 MiB refused");
  try {
    return nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    throw DecodingError(std::string("malformed JSON: ") + e.what());
  }
}

/// The posts of `array`; one that does not decode fails the whole answer.
std::vector<RemotePost> decodePosts(const nlohmann::ordered_json& array) {
  std::vector<RemotePost> posts;
  posts.reserve(array.size());
  for (const auto& item : array) posts.push_back(RemotePost::fromJson(item));
  return posts;
}

// No count means no parameter at all, whereas zero is sent as nb_comments=0. Kept apart from
// paging because search has to add the count last.
void addCount(Query& query, const std::optional<std::int32_t>& nbComments) {
  if (nbComments) query.emplace_back("nb_comments", std::to_string(*nbComments));
}

// Starts the extra query pairs of a feed. Callers with filters append theirs afterwards, so the
// count comes first among the extras; size and cursor are passed separately to pageUrl.
Query paging(const std::optional<std::int32_t>& nbComments) {
  Query query;
  addCount(query, nbComments);
  return query;
}

}  // namespace

PostPage decodePostPage(const std::string& text) {
  return network::decodeWirePage<RemotePost>(parseAnswer(text), &RemotePost::fromJson);
}

std::vector<RemotePost> decodePostList(const std::string& text) {
  const auto json = parseAnswer(text);
  // An object or a JSON null is refused here, while an empty array passes and gives an empty
  // vector.
  if (!json.is_array()) throw DecodingError("post list is not an array");
  return decodePosts(json);
}

// The listener starts out null, and requests pass it on in that state until setExceptionListener
// is called.
PostApiImpl::PostApiImpl(std::string socialBaseUrl, std::string recommendationBaseUrl,
                         std::shared_ptr<network::MurraHttpClient> client)
    : socialBaseUrl_(std::move(socialBaseUrl)),
      recommendationBaseUrl_(std::move(recommendationBaseUrl)),
      client_(std::move(client)) {}

void PostApiImpl::setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) {
  listener_ = std::move(listener);
}

// The call is bound to a local before the co_await, as is the response before the co_return, so
// neither is a temporary of the awaiting expression. Keep that shape when editing page and list
// too.
platform::Task<Response<network::Nothing>> PostApiImpl::send(std::string method, std::string url,
                                                             std::optional<std::string> body) {
  auto call = network::httpCall(client_, std::move(method), std::move(url), std::move(body));
  auto response = co_await network::safeNothingResponse(listener_, std::move(call));
  co_return response;
}

platform::Task<Response<PostPage>> PostApiImpl::page(std::string url) {
  // The closure captures its own shared_ptr to the client rather than this, so the client lives at
  // least as long as the call.
  auto client = client_;
  std::function<platform::Task<Response<std::string>>()> call = [client, url]() {
    return client->get(url, std::nullopt);
  };
  // Decoding is handed over as a function instead of being run here, so a DecodingError is thrown
  // inside safeResponse, which also receives the listener.
  std::function<std::optional<PostPage>(const std::string&)> parse = [](const std::string& text) {
    return std::optional<PostPage>(decodePostPage(text));
  };
  auto response = co_await network::safeResponse<PostPage>(listener_, std::move(call), std::move(parse));
  co_return response;
}

platform::Task<Response<std::vector<RemotePost>>> PostApiImpl::list(std::string method, std::string url,
                                                                    std::optional<std::string> body) {
  auto client = client_;
  std::function<platform::Task<Response<std::string>>()> call = [client, method, url, body]() {
    // The comparison is exact: "POST" posts, and whatever else is passed becomes a GET. A new verb
    // needs its own branch.
    if (method == "POST") return client->post(url, body);
    return client->get(url, body);
  };
  std::function<std::optional<std::vector<RemotePost>>(const std::string&)> parse = [](const std::string& text) {
    return std::optional<std::vector<RemotePost>>(decodePostList(text));
  };
  auto response = co_await network::safeResponse<std::vector<RemotePost>>(listener_, std::move(call), std::move(parse));
  co_return response;
}

// Like most operations below, this is no coroutine: the URL is built at once and the task of the
// private helper is returned directly. The id is passed as its own path segment, not joined into a
// string.
platform::Task<Response<network::Nothing>> PostApiImpl::deletePost(models::RemoteId postId) {
  return send("DELETE", network::endpointUrl(socialBaseUrl_, {"posts", postId.value}), std::nullopt);
}

platform::Task<Response<network::Nothing>> PostApiImpl::likeAPost(models::RemoteId postId) {
  return send("POST", network::endpointUrl(socialBaseUrl_, {"posts", postId.value, "likes"}), std::nullopt);
}

// Same URL as likeAPost; the HTTP method alone tells the two apart. The bookmark pair works the
// same way.
platform::Task<Response<network::Nothing>> PostApiImpl::unlikeAPost(models::RemoteId postId) {
  return send("DELETE", network::endpointUrl(socialBaseUrl_, {"posts", postId.value, "likes"}), std::nullopt);
}

// Here the collection comes before the post, giving bookmarks/posts/{id}, unlike posts/{id}/likes.
platform::Task<Response<network::Nothing>> PostApiImpl::bookmarkAPost(models::RemoteId postId) {
  return send("POST", network::endpointUrl(socialBaseUrl_, {"bookmarks", "posts", postId.value}), std::nullopt);
}

platform::Task<Response<network::Nothing>> PostApiImpl::unBookmarkAPost(models::RemoteId postId) {
  return send("DELETE", network::endpointUrl(socialBaseUrl_, {"bookmarks", "posts", postId.value}), std::nullopt);
}

platform::Task<Response<network::Nothing>> PostApiImpl::updatePostStatus(models::RemoteId postId, std::string status) {
  nlohmann::ordered_json body;
  // Going through the JSON object escapes quotes and control characters in the status, which plain
  // string joining would not.
  body["status"] = std::move(status);
  return send("PUT", network::endpointUrl(socialBaseUrl_, {"posts", postId.value, "status"}), body.dump());
}

// "me" takes the place of a profile id, so the path becomes profiles/me/posts.
platform::Task<Response<PostPage>> PostApiImpl::getMyPosts(std::int32_t size, Cursor cursor, Count nbComments) {
  return getPostsOfAProfile(models::RemoteId{"me"}, size, std::move(cursor), nbComments);
}

platform::Task<Response<PostPage>> PostApiImpl::getPostsOfAProfile(models::RemoteId profileId, std::int32_t size,
                                                                   Cursor cursor, Count nbComments) {
  return page(
      network::pageUrl(socialBaseUrl_, {"profiles", profileId.value, "posts"}, size, cursor, paging(nbComments)));
}

platform::Task<Response<PostPage>> PostApiImpl::getPostsForCategory(models::RemoteId categoryId, std::int32_t size,
                                                                    Cursor cursor, Count nbComments) {
  return page(network::pageUrl(recommendationBaseUrl_, {"categories", categoryId.value, "browse"}, size, cursor,
                               paging(nbComments)));
}

platform::Task<Response<PostPage>> PostApiImpl::getPostsFromMyFollows(std::int32_t size, Cursor cursor,
                                                                      Count nbComments) {
  return page(network::pageUrl(recommendationBaseUrl_, {"posts", "following"}, size, cursor, paging(nbComments)));
}

platform::Task<Response<PostPage>> PostApiImpl::getRecentPosts(std::int32_t size, Cursor cursor, Count nbComments) {
  return page(network::pageUrl(recommendationBaseUrl_, {"posts", "recent"}, size, cursor, paging(nbComments)));
}

// The author may be a real remote id or one of the words "me" and "not_me" that the bookmark job
// passes. Absent filters add no pair.
platform::Task<Response<PostPage>> PostApiImpl::getBookmarkedPosts(std::optional<std::string> postType,
                                                                   std::optional<models::RemoteId> postAuthor,
                                                                   std::int32_t size, Cursor cursor, Count nbComments) {
  auto query = paging(nbComments);
  if (postType) query.emplace_back("post_type", *postType);
  if (postAuthor) query.emplace_back("post_author", postAuthor->value);
  return page(network::pageUrl(socialBaseUrl_, {"bookmarks", "posts"}, size, cursor, std::move(query)));
}

platform::Task<Response<PostPage>> PostApiImpl::getDailyPosts(std::int32_t size, Cursor cursor, Count nbComments) {
  return page(network::pageUrl(recommendationBaseUrl_, {"posts", "daily"}, size, cursor, paging(nbComments)));
}

platform::Task<Response<PostPage>> PostApiImpl::getForYouPosts(std::int32_t size, Cursor cursor, Count nbComments) {
  return page(network::pageUrl(recommendationBaseUrl_, {"posts", "for-you"}, size, cursor, paging(nbComments)));
}

platform::Task<Response<PostPage>> PostApiImpl::getPostsForQuery(models::SearchQuery query, std::int32_t size,
                                                                 Cursor cursor, Count nbComments) {
  // The search text comes first here, and the type before the comment count.
  Query items{{"q", query.input}, {"size", std::to_string(size)}};
  // Without a cursor the first page is asked for. Input "cats", size 20, no cursor, type "video"
  // and count 3 give q, size, post_type, nb_comments in that order.
  if (cursor) items.emplace_back("page_cursor", *cursor);
  if (query.dataTypeFilter) items.emplace_back("post_type", *query.dataTypeFilter);
  addCount(items, nbComments);
  return page(network::endpointUrl(recommendationBaseUrl_, {"posts", "search"}, items));
}

// The answer is a bare array with no cursor, hence list instead of page and no size parameter.
platform::Task<Response<std::vector<RemotePost>>> PostApiImpl::getMightLikePosts(models::RemoteId postId,
                                                                                 Count nbComments) {
  return list("GET",
              network::endpointUrl(recommendationBaseUrl_, {"posts", postId.value, "might-like"}, paging(nbComments)),
              std::nullopt);
}

// Not tied to a post: the path has no id, and unlike getMightLikePosts the answer is paged.
platform::Task<Response<PostPage>> PostApiImpl::getUserMightLikePosts(std::int32_t size, Cursor cursor,
                                                                      Count nbComments) {
  return page(network::pageUrl(recommendationBaseUrl_, {"posts", "might-like"}, size, cursor, paging(nbComments)));
}

platform::Task<Response<std::vector<RemotePost>>> PostApiImpl::getPostPlayPosts(models::RemoteId postId,
                                                                                Count nbComments) {
  return list("GET",
              network::endpointUrl(recommendationBaseUrl_, {"posts", postId.value, "post-play"}, paging(nbComments)),
              std::nullopt);
}

platform::Task<Response<PostPage>> PostApiImpl::getSimilarPosts(models::RemoteId postId, std::int32_t size,
                                                                Cursor cursor, Count nbComments) {
  return page(
      network::pageUrl(recommendationBaseUrl_, {"posts", postId.value, "similar"}, size, cursor, paging(nbComments)));
}

// The two date limits are independent here. With lastDays 7 and from 1700000000 both last_days=7
// and from=1700000000 are added; with neither, the query holds at most the count.
platform::Task<Response<PostPage>> PostApiImpl::getMostLikedPosts(std::int32_t size, Cursor cursor, Count nbComments,
                                                                  std::optional<std::int32_t> lastDays,
                                                                  std::optional<std::int64_t> from) {
  auto query = paging(nbComments);
  if (lastDays) query.emplace_back("last_days", std::to_string(*lastDays));
  if (from) query.emplace_back("from", std::to_string(*from));
  return page(network::pageUrl(recommendationBaseUrl_, {"posts", "most-liked"}, size, cursor, std::move(query)));
}

platform::Task<Response<std::vector<RemotePost>>> PostApiImpl::getPosts(std::vector<models::RemoteId> postIds,
                                                                        Count nbComments) {
  nlohmann::ordered_json body;
  // Set explicitly so that an empty id list is sent as []; without this line the key would be
  // missing from the body.
  body["ids"] = nlohmann::ordered_json::array();
  for (const auto& id : postIds) body["ids"].push_back(id.value);
  // A JSON number here, not text as in the query strings. Ids "a" and "b" with count 3 give
  // {"ids":["a","b"],"nb_comments":3}.
  if (nbComments) body["nb_comments"] = *nbComments;
  return list("POST", network::endpointUrl(socialBaseUrl_, {"posts"}), body.dump());
}

platform::Task<Response<RemotePost>> PostApiImpl::getPost(models::RemoteId postId, Count nbComments) {
  std::vector<models::RemoteId> ids{std::move(postId)};
  auto answer = co_await getPosts(std::move(ids), nbComments);
  // A failed batch request is passed on unchanged, so NOT_FOUND made below stands for a request
  // that succeeded.
  if (auto* error = std::get_if<network::Error>(&answer)) co_return *error;
  auto& success = std::get<network::Success<std::vector<RemotePost>>>(answer);
  // Missing data, no posts, and two or more posts all fall through to the error. The status of the
  // batch answer is kept on success.
  if (success.data && success.data->size() == 1)
    co_return network::Success<RemotePost>{success.status, std::move(success.data->front())};
  co_return network::Error{network::Status::NOT_FOUND, "internal", "No post returned for given remote id."};
}

}  // namespace murra::v2::post
