/*
 * Names a collection without fetching anything. Each type wraps a `std::variant` of small case
 * structs; static factories build the cases, and the defaulted comparisons make two values equal
 * when they hold the same case with equal fields, down through nested filters. Nothing here
 * validates ids, counts or texts, so they are kept as given. A new case needs its struct with a
 * comparison, a place in the variant and a factory, and code that visits the variant has to handle
 * it.
 */
#pragma once
// The collections the app fetches and observes, as plain values of the app: one type per entity
// kind (`MurraCollection::Activity` … `::Project`), each a closed set of cases, with the author
// and date filters and the search query they carry. Ids are the library's id texts (local ids
// unless a case says remote). `MurraCollectionBuilders.h` turns each value into the library's
// collection object; this header needs nothing of the library, so modules that only name
// collections (the Content seam of the bridge) do not link it.
//
// Values: immutable, any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace dotwell {

// Only `Profile` carries an id. As the first alternative it is also the default, so a
// default-constructed filter is `Profile` with an empty id and does not mean "no filter"; absence
// is expressed by an optional around the filter, as `Post::Bookmarked` does.
struct MurraAuthorFilter {
  struct Profile {
    std::string profileId{};
    friend bool operator==(const Profile&, const Profile&) = default;
  };
  struct Me {
    // Even a case without fields needs this: comparing two variants compares the held
    // alternatives, so the outer comparison would not compile without it.
    friend bool operator==(const Me&, const Me&) = default;
  };
  struct NotMe {
    friend bool operator==(const NotMe&, const NotMe&) = default;
  };
  std::variant<Profile, Me, NotMe> value;

  static MurraAuthorFilter profile(std::string withId) { return {Profile{std::move(withId)}}; }
  static MurraAuthorFilter me() { return {Me{}}; }
  static MurraAuthorFilter notMe() { return {NotMe{}}; }
  friend bool operator==(const MurraAuthorFilter&, const MurraAuthorFilter&) = default;
};

// A default-constructed filter is `LastDays` with 0 days, not `AllTime`, so use the factories to
// state the window. Day counts are not range-checked; zero and negative numbers are stored as they
// come.
struct MurraDateFilter {
  struct LastDays {
    std::int32_t nbDays = 0;
    friend bool operator==(const LastDays&, const LastDays&) = default;
  };
  // The reference moment is part of the value: 7 days from 1000 and 7 days from 2000 are different
  // filters, and neither equals a plain `LastDays` of 7.
  struct LastDaysFrom {
    std::int32_t nbDays = 0;
    std::int64_t fromUnixTimestampSeconds = 0;
    friend bool operator==(const LastDaysFrom&, const LastDaysFrom&) = default;
  };
  struct AllTime {
    friend bool operator==(const AllTime&, const AllTime&) = default;
  };
  std::variant<LastDays, LastDaysFrom, AllTime> value;

  static MurraDateFilter lastDays(std::int32_t nbDays) { return {LastDays{nbDays}}; }
  // The day count comes first. Both parameters are integers, so the compiler may accept them in
  // the wrong order.
  static MurraDateFilter lastDaysFrom(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds) {
    return {LastDaysFrom{nbDays, fromUnixTimestampSeconds}};
  }
  static MurraDateFilter allTime() { return {AllTime{}}; }
  friend bool operator==(const MurraDateFilter&, const MurraDateFilter&) = default;
};

/// A post search: its text and an optional data-type filter.
struct MurraSearchQuery {
  std::string input{};
  // Absent and empty are different values: a query without a filter does not equal one whose
  // filter is "".
  std::optional<std::string> dataTypeFilter{};
  friend bool operator==(const MurraSearchQuery&, const MurraSearchQuery&) = default;
};

namespace MurraCollection {

// Has a single case without fields, so all its values are equal. The variant lets it be built and
// visited like the other kinds.
struct Activity {
  struct MyActivities {
    friend bool operator==(const MyActivities&, const MyActivities&) = default;
  };
  std::variant<MyActivities> value;

  static Activity myActivities() { return {MyActivities{}}; }
  friend bool operator==(const Activity&, const Activity&) = default;
};

// Both cases hold one string, so the case alone says whether it is a post id or a comment id:
// `forPost("5")` and `replies("5")` are not equal.
struct Comment {
  struct ForPost {
    std::string postId{};
    friend bool operator==(const ForPost&, const ForPost&) = default;
  };
  struct Replies {
    std::string commentId{};
    friend bool operator==(const Replies&, const Replies&) = default;
  };
  std::variant<ForPost, Replies> value;

  static Comment forPost(std::string postId) { return {ForPost{std::move(postId)}}; }
  static Comment replies(std::string commentId) { return {Replies{std::move(commentId)}}; }
  friend bool operator==(const Comment&, const Comment&) = default;
};

// `Bookmarked` is the first alternative, so a default-constructed `Post` means bookmarks without
// filters. Several cases share the same single field and differ only by type; code that handles
// them must go by the alternative held, not by the id.
struct Post {
  struct Bookmarked {
    // The two filters are independent, and either may be absent.
    std::optional<std::string> dataTypeFilter{};
    std::optional<MurraAuthorFilter> authorFilter{};
    friend bool operator==(const Bookmarked&, const Bookmarked&) = default;
  };
  /// `categoryId` is a remote id.
  struct Category {
    std::string categoryId{};
    friend bool operator==(const Category&, const Category&) = default;
  };
  /// A list of the app's own: `id` names it, `postIds` are remote ids in the wanted order.
  struct CustomList {
    std::string id{};
    // Order and duplicates count in comparisons: lists {a, b} and {b, a} under the same `id` are
    // different collections.
    std::vector<std::string> postIds{};
    friend bool operator==(const CustomList&, const CustomList&) = default;
  };
  // Has the same shape as `PostPlay` and `SimilarPosts`, each tied to one post; `UserMightLike`
  // below names no post.
  struct MightLike {
    std::string postId{};
    friend bool operator==(const MightLike&, const MightLike&) = default;
  };
  struct MostLiked {
    // Without an initialiser here, `MostLiked{}` takes the filter's own default of 0 days. The
    // `mostLiked` factory has no default argument, so its callers must choose a window.
    MurraDateFilter dateFilter;
    friend bool operator==(const MostLiked&, const MostLiked&) = default;
  };
  struct PostPlay {
    std::string postId{};
    friend bool operator==(const PostPlay&, const PostPlay&) = default;
  };
  struct SimilarPosts {
    std::string postId{};
    friend bool operator==(const SimilarPosts&, const SimilarPosts&) = default;
  };
  struct ForProfile {
    std::string profileId{};
    friend bool operator==(const ForProfile&, const ForProfile&) = default;
  };
  struct Query {
    // Nests the whole search query, so searches with the same text but different data-type filters
    // are unequal. `Profile::Query` carries plain text only.
    MurraSearchQuery searchQuery{};
    friend bool operator==(const Query&, const Query&) = default;
  };
  struct MyPosts {
    friend bool operator==(const MyPosts&, const MyPosts&) = default;
  };
  struct ForYou {
    friend bool operator==(const ForYou&, const ForYou&) = default;
  };
  struct Recent {
    friend bool operator==(const Recent&, const Recent&) = default;
  };
  struct FromMyFollows {
    friend bool operator==(const FromMyFollows&, const FromMyFollows&) = default;
  };
  struct DailyPosts {
    friend bool operator==(const DailyPosts&, const DailyPosts&) = default;
  };
  struct UserMightLike {
    friend bool operator==(const UserMightLike&, const UserMightLike&) = default;
  };
  // The order fixes each case's `index()` and which case is the default; adding new cases at the
  // end keeps both.
  std::variant<Bookmarked, Category, CustomList, MightLike, MostLiked, PostPlay, SimilarPosts, ForProfile, Query,
               MyPosts, ForYou, Recent, FromMyFollows, DailyPosts, UserMightLike>
      value;

  // Without arguments both filters are absent. To filter by author alone, pass the first one
  // explicitly: `bookmarked(std::nullopt, MurraAuthorFilter::me())`.
  static Post bookmarked(std::optional<std::string> dataTypeFilter = std::nullopt,
                         std::optional<MurraAuthorFilter> authorFilter = std::nullopt) {
    return {Bookmarked{std::move(dataTypeFilter), std::move(authorFilter)}};
  }
  static Post category(std::string categoryId) { return {Category{std::move(categoryId)}}; }
  // Taken by value and moved on, so a caller that hands over a temporary list does not pay for
  // copying it.
  static Post customList(std::string id, std::vector<std::string> postIds) {
    return {CustomList{std::move(id), std::move(postIds)}};
  }
  static Post mightLike(std::string postId) { return {MightLike{std::move(postId)}}; }
  static Post mostLiked(MurraDateFilter dateFilter) { return {MostLiked{std::move(dateFilter)}}; }
  static Post postPlay(std::string postId) { return {PostPlay{std::move(postId)}}; }
  static Post similarPosts(std::string postId) { return {SimilarPosts{std::move(postId)}}; }
  static Post forProfile(std::string profileId) { return {ForProfile{std::move(profileId)}}; }
  static Post query(MurraSearchQuery searchQuery) { return {Query{std::move(searchQuery)}}; }
  static Post myPosts() { return {MyPosts{}}; }
  static Post forYou() { return {ForYou{}}; }
  static Post recent() { return {Recent{}}; }
  static Post fromMyFollows() { return {FromMyFollows{}}; }
  static Post dailyPosts() { return {DailyPosts{}}; }
  static Post userMightLike() { return {UserMightLike{}}; }
  friend bool operator==(const Post&, const Post&) = default;
};

// A different type from `MurraAuthorFilter::Profile`, which is one author within a filter. The
// default value is `Followers` with an empty id.
struct Profile {
  struct Followers {
    std::string profileId{};
    friend bool operator==(const Followers&, const Followers&) = default;
  };
  struct Followings {
    std::string profileId{};
    friend bool operator==(const Followings&, const Followings&) = default;
  };
  // The only case here keyed by a post; `Followers` and `Followings` hold a profile id in a field
  // of the same type.
  struct PostLikers {
    std::string postId{};
    friend bool operator==(const PostLikers&, const PostLikers&) = default;
  };
  struct Query {
    std::string query{};
    friend bool operator==(const Query&, const Query&) = default;
  };
  struct Top {
    friend bool operator==(const Top&, const Top&) = default;
  };
  std::variant<Followers, Followings, PostLikers, Query, Top> value;

  static Profile followers(std::string profileId) { return {Followers{std::move(profileId)}}; }
  static Profile followings(std::string profileId) { return {Followings{std::move(profileId)}}; }
  static Profile postLikers(std::string postId) { return {PostLikers{std::move(postId)}}; }
  static Profile query(std::string text) { return {Query{std::move(text)}}; }
  static Profile top() { return {Top{}}; }
  friend bool operator==(const Profile&, const Profile&) = default;
};

// Like `Activity`, one case without fields: `myProjects()` gives the same value on every call.
struct Project {
  struct MyProjects {
    friend bool operator==(const MyProjects&, const MyProjects&) = default;
  };
  std::variant<MyProjects> value;

  static Project myProjects() { return {MyProjects{}}; }
  friend bool operator==(const Project&, const Project&) = default;
};

}  // namespace MurraCollection
}  // namespace dotwell
