#pragma once
// The post domain's two value types: `RawPost`, one stored post (the storedPost row as the
// library reads it), and `PostListIdentifier`, the name of one stored post list whose `id` is the
// key of the list's entries (every feed, search, bookmark list, per-post and per-profile list has
// one). `PostRepository` names them `RawPost` and `ListIdentifier`.
//
// List ids join their parts without separators of their own and without escaping, so different
// parameters can give one id (a search input ending in "_data_type_filter_x" without a filter and
// the shorter input with filter "x"); such identifiers are unequal values naming one stored list.
// Equality and hashing use the parameters, never the id.
//
// Values; any thread.
#include <v2/models/AuthorFilter.h>
#include <v2/models/DateFilter.h>
#include <v2/models/LocalId.h>
#include <v2/models/MurraEntityCollection.h>
#include <v2/models/RemoteId.h>
#include <v2/models/SearchQuery.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace murra::v2::post {

struct RawPost {
  models::LocalId postId;
  models::RemoteId remotePostId;
  /// Absent when the service sent none; an empty list is not the same.
  std::optional<std::vector<models::RemoteId>> relatedRemoteProjectIds;
  std::string status;
  /// The post's data object as compact JSON text.
  std::string data;
  std::string type;
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  bool isLiked = false;
  bool isBookmarked = false;
  bool isReported = false;
  std::int32_t nbLikes = 0;
  std::int32_t nbComments = 0;
  std::int32_t nbForks = 0;
  models::LocalId authorProfileId;

  friend bool operator==(const RawPost&, const RawPost&) = default;
};

std::string toString(const RawPost& post);

class PostListIdentifier {
 public:
  struct MyPosts {
    friend bool operator==(const MyPosts&, const MyPosts&) = default;
  };
  struct ForYouPosts {
    friend bool operator==(const ForYouPosts&, const ForYouPosts&) = default;
  };
  struct DailyPosts {
    friend bool operator==(const DailyPosts&, const DailyPosts&) = default;
  };
  struct PostsFromMyFollows {
    friend bool operator==(const PostsFromMyFollows&, const PostsFromMyFollows&) = default;
  };
  struct RecentPosts {
    friend bool operator==(const RecentPosts&, const RecentPosts&) = default;
  };
  struct UserMightLike {
    friend bool operator==(const UserMightLike&, const UserMightLike&) = default;
  };
  struct MostLiked {
    models::DateFilter dateFilter = models::DateFilter::AllTime{};
    friend bool operator==(const MostLiked&, const MostLiked&) = default;
  };
  struct BookmarkedPosts {
    std::optional<std::string> dataTypeFilter;
    std::optional<models::AuthorFilter> authorFilter;
    friend bool operator==(const BookmarkedPosts&, const BookmarkedPosts&) = default;
  };
  struct CategoryPosts {
    models::RemoteId categoryId;
    friend bool operator==(const CategoryPosts&, const CategoryPosts&) = default;
  };
  struct CustomList {
    models::LocalId listId;
    friend bool operator==(const CustomList&, const CustomList&) = default;
  };
  struct QueryPosts {
    models::SearchQuery query;
    friend bool operator==(const QueryPosts&, const QueryPosts&) = default;
  };
  struct MightLike {
    models::LocalId postId;
    friend bool operator==(const MightLike&, const MightLike&) = default;
  };
  struct PostPlay {
    models::LocalId postId;
    friend bool operator==(const PostPlay&, const PostPlay&) = default;
  };
  struct SimilarPosts {
    models::LocalId postId;
    friend bool operator==(const SimilarPosts&, const SimilarPosts&) = default;
  };
  struct PostsForProfile {
    models::LocalId profileId;
    friend bool operator==(const PostsForProfile&, const PostsForProfile&) = default;
  };
  using Kind = std::variant<MyPosts, ForYouPosts, DailyPosts, PostsFromMyFollows, RecentPosts, UserMightLike, MostLiked,
                            BookmarkedPosts, CategoryPosts, CustomList, QueryPosts, MightLike, PostPlay, SimilarPosts,
                            PostsForProfile>;

  template <class K>
  requires std::is_constructible_v<Kind, K&&> PostListIdentifier(K&& kind)
      : kind_(std::forward<K>(kind)), id_(listIdOf(kind_)) {}  // NOLINT: implicit by design

  /// The identifier of the list that stores a post collection (a custom list by its id only).
  static PostListIdentifier forCollection(const models::MurraEntityCollection::Post& collection);

  /// The list id: "my_posts", "most_liked_last_days_7", "my_bookmarks_author_filter_me", ...
  const std::string& id() const { return id_; }
  const Kind& kind() const { return kind_; }
  template <class K>
  const K* as() const {
    return std::get_if<K>(&kind_);
  }

  friend bool operator==(const PostListIdentifier& a, const PostListIdentifier& b) { return a.kind_ == b.kind_; }

 private:
  static std::string listIdOf(const Kind& kind);
  Kind kind_;
  std::string id_;
};

/// "MyPosts", "MostLiked(dateFilter=LastDays(nbDays=7))", "CategoryPosts(categoryId=RemoteId(value=c))".
std::string toString(const PostListIdentifier& identifier);

}  // namespace murra::v2::post

template <>
struct std::hash<murra::v2::post::RawPost> {
  std::size_t operator()(const murra::v2::post::RawPost& post) const noexcept;
};

template <>
struct std::hash<murra::v2::post::PostListIdentifier> {
  std::size_t operator()(const murra::v2::post::PostListIdentifier& identifier) const noexcept;
};
