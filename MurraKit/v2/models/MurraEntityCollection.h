#pragma once
// An entity collection names one ordered list of entities that the community service serves page
// by page: a closed family in five groups, one per kind of member entity. A value carries what
// identifies the list and nothing about paging. A get-collection action of a group takes that
// group only, so each group is its own type; `MurraEntityCollection` holds any of them.
//
// `key` turns a collection into the stable text that names it inside get-collection actions.
// Keys are not unique for every input (a search for "a_with_filter_b" without a filter has the
// key of a search for "a" with the filter "b"), and they are never parsed back.
#include <v2/models/AuthorFilter.h>
#include <v2/models/DateFilter.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>
#include <v2/models/SearchQuery.h>

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace murra::v2::models {

namespace detail {
template <class K, class Variant>
struct IsAlternative;
template <class K, class... Kinds>
struct IsAlternative<K, std::variant<Kinds...>> : std::bool_constant<(std::is_same_v<K, Kinds> || ...)> {};
}  // namespace detail

// Each group is a value type named as the family names it (MurraEntityCollection::Post), whose
// kinds are reached through it (MurraEntityCollection::Post::MostLiked); a group value is built
// implicitly from any of its kinds. Kinds without parameters are equal to any instance.
#define MURRA_COLLECTION_GROUP_BODY(Group)                                     \
  template <class K>                                                           \
  requires detail::IsAlternative<std::decay_t<K>, Kind>::value Group(K&& kind) \
      : kind_(std::forward<K>(kind)) {} /* NOLINT: implicit by design */       \
  const Kind& kind() const { return kind_; }                                   \
  template <class K>                                                           \
  const K* as() const {                                                        \
    return std::get_if<K>(&kind_);                                             \
  }                                                                            \
  friend bool operator==(const Group&, const Group&) = default;                \
                                                                               \
 private:                                                                      \
  Kind kind_;

class MurraEntityCollection {
 public:
  class Activity {
   public:
    struct MyActivities {
      friend bool operator==(const MyActivities&, const MyActivities&) = default;
    };
    using Kind = std::variant<MyActivities>;
    MURRA_COLLECTION_GROUP_BODY(Activity)
  };

  class Comment {
   public:
    struct ForPost {
      LocalId postId;
      friend bool operator==(const ForPost&, const ForPost&) = default;
    };
    struct Replies {
      LocalId commentId;
      friend bool operator==(const Replies&, const Replies&) = default;
    };
    using Kind = std::variant<ForPost, Replies>;
    MURRA_COLLECTION_GROUP_BODY(Comment)
  };

  class Post {
   public:
    struct MyPosts {
      friend bool operator==(const MyPosts&, const MyPosts&) = default;
    };
    struct ForYou {
      friend bool operator==(const ForYou&, const ForYou&) = default;
    };
    struct DailyPosts {
      friend bool operator==(const DailyPosts&, const DailyPosts&) = default;
    };
    struct Recent {
      friend bool operator==(const Recent&, const Recent&) = default;
    };
    struct UserMightLike {
      friend bool operator==(const UserMightLike&, const UserMightLike&) = default;
    };
    struct MostLiked {
      DateFilter dateFilter = DateFilter::AllTime{};
      friend bool operator==(const MostLiked&, const MostLiked&) = default;
    };
    struct Bookmarked {
      std::optional<std::string> dataTypeFilter;
      std::optional<AuthorFilter> authorFilter;
      friend bool operator==(const Bookmarked&, const Bookmarked&) = default;
    };
    struct FromMyFollows {
      friend bool operator==(const FromMyFollows&, const FromMyFollows&) = default;
    };
    struct Category {
      RemoteId categoryId;
      friend bool operator==(const Category&, const Category&) = default;
    };
    struct MightLike {
      LocalId postId;
      friend bool operator==(const MightLike&, const MightLike&) = default;
    };
    struct PostPlay {
      LocalId postId;
      friend bool operator==(const PostPlay&, const PostPlay&) = default;
    };
    struct SimilarPosts {
      LocalId postId;
      friend bool operator==(const SimilarPosts&, const SimilarPosts&) = default;
    };
    struct ForProfile {
      LocalId profileId;
      friend bool operator==(const ForProfile&, const ForProfile&) = default;
    };
    struct Query {
      SearchQuery query;
      friend bool operator==(const Query&, const Query&) = default;
    };
    /// A list whose members the caller names by remote id. `id` names the list and alone makes
    /// its key; equality counts the post ids too, in order.
    struct CustomList {
      LocalId id;
      std::vector<RemoteId> postIds;
      friend bool operator==(const CustomList&, const CustomList&) = default;
    };
    using Kind = std::variant<MyPosts, ForYou, DailyPosts, Recent, UserMightLike, MostLiked, Bookmarked, FromMyFollows,
                              Category, MightLike, PostPlay, SimilarPosts, ForProfile, Query, CustomList>;
    MURRA_COLLECTION_GROUP_BODY(Post)
  };

  class Profile {
   public:
    struct Followers {
      LocalId profileId;
      friend bool operator==(const Followers&, const Followers&) = default;
    };
    struct Followings {
      LocalId profileId;
      friend bool operator==(const Followings&, const Followings&) = default;
    };
    struct PostLikers {
      LocalId postId;
      friend bool operator==(const PostLikers&, const PostLikers&) = default;
    };
    struct Top {
      friend bool operator==(const Top&, const Top&) = default;
    };
    struct Query {
      std::string query;
      friend bool operator==(const Query&, const Query&) = default;
    };
    using Kind = std::variant<Followers, Followings, PostLikers, Top, Query>;
    MURRA_COLLECTION_GROUP_BODY(Profile)
  };

  class Project {
   public:
    struct MyProjects {
      friend bool operator==(const MyProjects&, const MyProjects&) = default;
    };
    using Kind = std::variant<MyProjects>;
    MURRA_COLLECTION_GROUP_BODY(Project)
  };

  using Group = std::variant<Activity, Comment, Post, Profile, Project>;

  /// From a group, or directly from a kind of any group.
  template <class G>
  requires std::is_constructible_v<Group, G&&> MurraEntityCollection(G&& group)
      : group_(std::forward<G>(group)) {}  // NOLINT: implicit by design

  const Group& group() const { return group_; }

  friend bool operator==(const MurraEntityCollection&, const MurraEntityCollection&) = default;

 private:
  Group group_;
};

#undef MURRA_COLLECTION_GROUP_BODY

/// The collection's stable key, a pure function of its value.
std::string key(const MurraEntityCollection& collection);
std::string key(const MurraEntityCollection::Activity& collection);
std::string key(const MurraEntityCollection::Comment& collection);
std::string key(const MurraEntityCollection::Post& collection);
std::string key(const MurraEntityCollection::Profile& collection);
std::string key(const MurraEntityCollection::Project& collection);

/// The kind's own name without its group: "ForPost(postId=LocalId(value=a))", "Top".
std::string toString(const MurraEntityCollection& collection);
std::string toString(const MurraEntityCollection::Activity& collection);
std::string toString(const MurraEntityCollection::Comment& collection);
std::string toString(const MurraEntityCollection::Post& collection);
std::string toString(const MurraEntityCollection::Profile& collection);
std::string toString(const MurraEntityCollection::Project& collection);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::MurraEntityCollection> {
  std::size_t operator()(const murra::v2::models::MurraEntityCollection& collection) const noexcept;
};
