#pragma once
// The jobs that fill post collections page by page, and fetch one post.
//
// A page request without `append` asks for the first page and replaces the stored list; with it,
// the page after the remembered cursor, added after the list's last entry. An absent or blank
// cursor means nothing more to fetch: the job then succeeds without a request. A cursor is
// remembered only once its page is stored, so a failed page (an error answer, an answer without
// a page, a write that fails) leaves the cursor and the list as they were. Cursors live in memory:
// one per list (per profile for profile posts, per date filter for most-liked posts, per filters,
// category, query or post for the keyed lists); a custom list remembers how many of its ids were
// answered.
//
// Factories are built once by the job dispatch and live as long as it; their jobs run on the
// action executor, one at a time, so the cursors need no lock. Jobs hold their factory's state
// strongly.
#include <v2/action/ActionJobFactory.h>
#include <v2/action/ActionStatus.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/post/PostApi.h>
#include <v2/post/PostRecords.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace murra::v2::profile {
class ProfileRepository;
}

namespace murra::v2::post {

class PostRepository;
class RemotePostWriter;

/// One cursor-paged request for a list.
class PagedPostGetter {
 public:
  using Cursor = std::optional<std::string>;
  using PageRequest = std::function<platform::Task<Response<PostPage>>(Cursor)>;

  explicit PagedPostGetter(std::shared_ptr<RemotePostWriter> writer) : writer_(std::move(writer)) {}

  platform::Task<action::ActionStatus> getPosts(PostListIdentifier list, bool append,
                                                std::function<Cursor()> readCursor,
                                                std::function<void(Cursor)> writeCursor, PageRequest request);

 private:
  std::shared_ptr<RemotePostWriter> writer_;
};

/// A paged getter with one cursor of its own.
class SingleCursorPagedPostGetter : public std::enable_shared_from_this<SingleCursorPagedPostGetter> {
 public:
  explicit SingleCursorPagedPostGetter(std::shared_ptr<RemotePostWriter> writer) : getter_(std::move(writer)) {}

  platform::Task<action::ActionStatus> getPosts(PostListIdentifier list, bool append,
                                                PagedPostGetter::PageRequest request);
  const PagedPostGetter::Cursor& getNextPageCursor() const { return cursor_; }
  void setNextPageCursor(PagedPostGetter::Cursor cursor) { cursor_ = std::move(cursor); }

 private:
  PagedPostGetter getter_;
  PagedPostGetter::Cursor cursor_;
};

/// The factories of the six feeds with one cursor each (my posts, for-you, daily, recent, user
/// might-like, followed authors).
class SingleCursorFeedJobFactory {
 public:
  using Request = std::function<platform::Task<Response<PostPage>>(PostApi&, std::int32_t, PagedPostGetter::Cursor,
                                                                   std::optional<std::int32_t>)>;
  SingleCursorFeedJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer,
                             PostListIdentifier list, Request request);
  virtual ~SingleCursorFeedJobFactory() = default;

  action::ActionJob invoke(std::int32_t size, bool append, std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<SingleCursorPagedPostGetter> getter_;
  PostListIdentifier list_;
  Request request_;
};

class GetMyPostActionJobFactory final : public SingleCursorFeedJobFactory {
 public:
  GetMyPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
};
class GetForYouPostsActionJobFactory final : public SingleCursorFeedJobFactory {
 public:
  GetForYouPostsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
};
class GetDailyPostsActionJobFactory final : public SingleCursorFeedJobFactory {
 public:
  GetDailyPostsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
};
class GetRecentPostsActionJobFactory final : public SingleCursorFeedJobFactory {
 public:
  GetRecentPostsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
};
class GetUserMightLikePostActionJobFactory final : public SingleCursorFeedJobFactory {
 public:
  GetUserMightLikePostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
};
class GetPostsFromMyFollowsActionJobFactory final : public SingleCursorFeedJobFactory {
 public:
  GetPostsFromMyFollowsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
};

/// Cursors by key, shared between a factory and its jobs.
template <class Key>
using CursorMap = std::shared_ptr<std::unordered_map<Key, PagedPostGetter::Cursor>>;

class GetMostLikedPostsActionJobFactory final {
 public:
  GetMostLikedPostsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::MurraEntityCollection::Post::MostLiked collection, std::int32_t size, bool append,
                           std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PagedPostGetter> getter_;
  CursorMap<models::DateFilter> cursors_;
};

class GetPostsForProfileActionJobFactory final {
 public:
  GetPostsForProfileActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<profile::ProfileRepository> profiles,
                                     std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::LocalId profileId, std::int32_t size, bool append,
                           std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
  std::shared_ptr<PagedPostGetter> getter_;
  CursorMap<models::LocalId> cursors_;
};

class GetBookmarkedPostsActionJobFactory final {
 public:
  GetBookmarkedPostsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<profile::ProfileRepository> profiles,
                                     std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(std::optional<std::string> dataTypeFilter, std::optional<models::AuthorFilter> authorFilter,
                           std::int32_t size, bool append, std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<profile::ProfileRepository> profiles_;
  std::shared_ptr<PagedPostGetter> getter_;
  CursorMap<std::string> cursors_;
};

class GetPostsForCategoryActionJobFactory final {
 public:
  GetPostsForCategoryActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::RemoteId categoryId, std::int32_t size, bool append,
                           std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PagedPostGetter> getter_;
  CursorMap<models::RemoteId> cursors_;
};

class GetPostsForQueryActionJobFactory final {
 public:
  GetPostsForQueryActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::SearchQuery query, std::int32_t size, bool append,
                           std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PagedPostGetter> getter_;
  CursorMap<models::SearchQuery> cursors_;
};

class GetSimilarPostsActionJobFactory final {
 public:
  GetSimilarPostsActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                  std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::LocalId postId, std::int32_t size, bool append,
                           std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
  std::shared_ptr<PagedPostGetter> getter_;
  CursorMap<models::LocalId> cursors_;
};

class GetPostsForCustomListActionJobFactory final {
 public:
  GetPostsForCustomListActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::MurraEntityCollection::Post::CustomList collection, std::int32_t size, bool append,
                           std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<RemotePostWriter> writer_;
  std::shared_ptr<std::unordered_map<models::LocalId, std::int32_t>> offsets_;
};

/// Might-like and post-play: short lists of one post, each fetch replacing the stored list.
class GetPostListOfPostJobFactory {
 public:
  GetPostListOfPostJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                              std::shared_ptr<RemotePostWriter> writer, bool postPlay);
  virtual ~GetPostListOfPostJobFactory() = default;
  action::ActionJob invoke(models::LocalId postId, std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
  std::shared_ptr<RemotePostWriter> writer_;
  bool postPlay_;
};

class GetMightLikePostActionJobFactory final : public GetPostListOfPostJobFactory {
 public:
  GetMightLikePostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                   std::shared_ptr<RemotePostWriter> writer)
      : GetPostListOfPostJobFactory(std::move(api), std::move(posts), std::move(writer), false) {}
};
class GetPostPlayPostActionJobFactory final : public GetPostListOfPostJobFactory {
 public:
  GetPostPlayPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                                  std::shared_ptr<RemotePostWriter> writer)
      : GetPostListOfPostJobFactory(std::move(api), std::move(posts), std::move(writer), true) {}
};

class GetPostActionJobFactory final {
 public:
  GetPostActionJobFactory(std::shared_ptr<PostApi> api, std::shared_ptr<PostRepository> posts,
                          std::shared_ptr<RemotePostWriter> writer);
  action::ActionJob invoke(models::RemoteId remotePostId, std::optional<std::int32_t> nbComments);
  /// By local id: the stored post's remote id.
  action::ActionJob invokeForLocalId(models::LocalId localPostId, std::optional<std::int32_t> nbComments);

 private:
  std::shared_ptr<PostApi> api_;
  std::shared_ptr<PostRepository> posts_;
  std::shared_ptr<RemotePostWriter> writer_;
};

/// The message of a success whose page or list is missing.
inline constexpr const char* kNullDataMessage = "Success response but null data.";

}  // namespace murra::v2::post
