#pragma once
// The client of the community service's post endpoints: likes, bookmarks, status and deletion on
// the social base URL; the feeds, search, category, similar, might-like, post-play and most-liked
// lists on the recommendation base URL; profile posts, bookmarks and the batch of posts by id on
// the social base URL. Each operation is one request and answers a Response, never an exception
// (unless the debug exception listener raises a decoding failure again).
//
// Every id, cursor, search text and filter is percent-encoded into the URL. A page or list keeps
// the posts that decode and drops (and logs) a malformed one; an answer larger than 32 MiB, or
// one whose shape is wrong (no "next_page_cursor", "data" not an array), fails as a whole.
//
// Stateless after construction: any thread.
#include <v2/network/Api.h>
#include <v2/network/MurraHttpClient.h>
#include <v2/post/RemotePost.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::post {

using network::PagingResponse;
using network::Response;
using PostPage = PagingResponse<RemotePost>;

class PostApi : public network::Api {
 public:
  using Cursor = std::optional<std::string>;
  using Count = std::optional<std::int32_t>;

  virtual platform::Task<Response<network::Nothing>> deletePost(models::RemoteId postId) = 0;
  virtual platform::Task<Response<network::Nothing>> likeAPost(models::RemoteId postId) = 0;
  virtual platform::Task<Response<network::Nothing>> unlikeAPost(models::RemoteId postId) = 0;
  virtual platform::Task<Response<network::Nothing>> bookmarkAPost(models::RemoteId postId) = 0;
  virtual platform::Task<Response<network::Nothing>> unBookmarkAPost(models::RemoteId postId) = 0;
  virtual platform::Task<Response<network::Nothing>> updatePostStatus(models::RemoteId postId, std::string status) = 0;

  virtual platform::Task<Response<PostPage>> getMyPosts(std::int32_t size, Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getPostsOfAProfile(models::RemoteId profileId, std::int32_t size,
                                                                Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getPostsForCategory(models::RemoteId categoryId, std::int32_t size,
                                                                 Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getPostsFromMyFollows(std::int32_t size, Cursor cursor,
                                                                   Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getRecentPosts(std::int32_t size, Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getBookmarkedPosts(std::optional<std::string> postType,
                                                                std::optional<models::RemoteId> postAuthor,
                                                                std::int32_t size, Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getDailyPosts(std::int32_t size, Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getForYouPosts(std::int32_t size, Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getPostsForQuery(models::SearchQuery query, std::int32_t size,
                                                              Cursor cursor, Count nbComments) = 0;
  virtual platform::Task<Response<std::vector<RemotePost>>> getMightLikePosts(models::RemoteId postId,
                                                                              Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getUserMightLikePosts(std::int32_t size, Cursor cursor,
                                                                   Count nbComments) = 0;
  virtual platform::Task<Response<std::vector<RemotePost>>> getPostPlayPosts(models::RemoteId postId,
                                                                             Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getSimilarPosts(models::RemoteId postId, std::int32_t size, Cursor cursor,
                                                             Count nbComments) = 0;
  virtual platform::Task<Response<PostPage>> getMostLikedPosts(std::int32_t size, Cursor cursor, Count nbComments,
                                                               std::optional<std::int32_t> lastDays,
                                                               std::optional<std::int64_t> from) = 0;
  virtual platform::Task<Response<std::vector<RemotePost>>> getPosts(std::vector<models::RemoteId> postIds,
                                                                     Count nbComments) = 0;
  /// `getPosts` of one id; NOT_FOUND ("internal", "No post returned for given remote id.") unless
  /// exactly one post comes back.
  virtual platform::Task<Response<RemotePost>> getPost(models::RemoteId postId, Count nbComments) = 0;
};

/// The largest answer body a post endpoint accepts.
inline constexpr std::size_t kMaxPostAnswerBytes = std::size_t{32} << 20;

/// Decoders of the post answers (exposed for the fuzz target and the benchmarks). A malformed
/// post is dropped and logged; a wrong shape throws network::DecodingError.
PostPage decodePostPage(const std::string& text);
std::vector<RemotePost> decodePostList(const std::string& text);

class PostApiImpl final : public PostApi {
 public:
  PostApiImpl(std::string socialBaseUrl, std::string recommendationBaseUrl,
              std::shared_ptr<network::MurraHttpClient> client);

  void setExceptionListener(std::shared_ptr<network::ExceptionListener> listener) override;

  platform::Task<Response<network::Nothing>> deletePost(models::RemoteId postId) override;
  platform::Task<Response<network::Nothing>> likeAPost(models::RemoteId postId) override;
  platform::Task<Response<network::Nothing>> unlikeAPost(models::RemoteId postId) override;
  platform::Task<Response<network::Nothing>> bookmarkAPost(models::RemoteId postId) override;
  platform::Task<Response<network::Nothing>> unBookmarkAPost(models::RemoteId postId) override;
  platform::Task<Response<network::Nothing>> updatePostStatus(models::RemoteId postId, std::string status) override;
  platform::Task<Response<PostPage>> getMyPosts(std::int32_t size, Cursor cursor, Count nbComments) override;
  platform::Task<Response<PostPage>> getPostsOfAProfile(models::RemoteId profileId, std::int32_t size, Cursor cursor,
                                                        Count nbComments) override;
  platform::Task<Response<PostPage>> getPostsForCategory(models::RemoteId categoryId, std::int32_t size, Cursor cursor,
                                                         Count nbComments) override;
  platform::Task<Response<PostPage>> getPostsFromMyFollows(std::int32_t size, Cursor cursor, Count nbComments) override;
  platform::Task<Response<PostPage>> getRecentPosts(std::int32_t size, Cursor cursor, Count nbComments) override;
  platform::Task<Response<PostPage>> getBookmarkedPosts(std::optional<std::string> postType,
                                                        std::optional<models::RemoteId> postAuthor, std::int32_t size,
                                                        Cursor cursor, Count nbComments) override;
  platform::Task<Response<PostPage>> getDailyPosts(std::int32_t size, Cursor cursor, Count nbComments) override;
  platform::Task<Response<PostPage>> getForYouPosts(std::int32_t size, Cursor cursor, Count nbComments) override;
  platform::Task<Response<PostPage>> getPostsForQuery(models::SearchQuery query, std::int32_t size, Cursor cursor,
                                                      Count nbComments) override;
  platform::Task<Response<std::vector<RemotePost>>> getMightLikePosts(models::RemoteId postId,
                                                                      Count nbComments) override;
  platform::Task<Response<PostPage>> getUserMightLikePosts(std::int32_t size, Cursor cursor, Count nbComments) override;
  platform::Task<Response<std::vector<RemotePost>>> getPostPlayPosts(models::RemoteId postId,
                                                                     Count nbComments) override;
  platform::Task<Response<PostPage>> getSimilarPosts(models::RemoteId postId, std::int32_t size, Cursor cursor,
                                                     Count nbComments) override;
  platform::Task<Response<PostPage>> getMostLikedPosts(std::int32_t size, Cursor cursor, Count nbComments,
                                                       std::optional<std::int32_t> lastDays,
                                                       std::optional<std::int64_t> from) override;
  platform::Task<Response<std::vector<RemotePost>>> getPosts(std::vector<models::RemoteId> postIds,
                                                             Count nbComments) override;
  platform::Task<Response<RemotePost>> getPost(models::RemoteId postId, Count nbComments) override;

 private:
  using Query = std::vector<std::pair<std::string, std::string>>;
  platform::Task<Response<network::Nothing>> send(std::string method, std::string url, std::optional<std::string> body);
  platform::Task<Response<PostPage>> page(std::string url);
  platform::Task<Response<std::vector<RemotePost>>> list(std::string method, std::string url,
                                                         std::optional<std::string> body);

  std::string socialBaseUrl_;
  std::string recommendationBaseUrl_;
  std::shared_ptr<network::MurraHttpClient> client_;
  std::shared_ptr<network::ExceptionListener> listener_;
};

}  // namespace murra::v2::post
