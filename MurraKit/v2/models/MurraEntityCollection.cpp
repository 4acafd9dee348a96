/*
 * Derives two texts from a collection: the key that names its list, and a readable form that also
 * feeds the hash. Both work in two steps. The overload for MurraEntityCollection visits the group
 * variant and passes the group on, and the group's own overload then visits its kinds. Ids,
 * queries and filters go into a key as they are, with no escaping or length check, so the fixed
 * prefixes are what keeps the kinds recognisable.
 */
#include <v2/models/MurraEntityCollection.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

namespace murra::v2::models {
namespace {

// Merges several lambdas into one callable for std::visit. The using declaration brings all their
// call operators into one overload set, so the argument type picks the lambda. A kind added to a
// variant without a lambda here fails to compile instead of being skipped at run time.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};
// Lets the template arguments be deduced from the lambdas, whose types cannot be written out.
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

using C = MurraEntityCollection;

// The unlimited filter adds no suffix. LastDays(7) gives "post_most_liked_last_days_7", and
// LastDaysFrom(7, 1000) gives "post_most_liked_last_days_7_1000", so the two day-based kinds
// differ only by the trailing moment.
std::string mostLikedKey(const DateFilter& filter) {
  if (const auto* lastDays = filter.as<DateFilter::LastDays>()) {
    return "post_most_liked_last_days_" + std::to_string(lastDays->nbDays());
  }
  if (const auto* from = filter.as<DateFilter::LastDaysFrom>()) {
    return "post_most_liked_last_days_" + std::to_string(from->nbDays()) + "_" +
           std::to_string(from->fromUnixTimestampSeconds());
  }
  return "post_most_liked";
}

// Appends one part for each filter that is present, the data type before the author. The filter
// "video" with NotMe gives "post_bookmarked_with_filter_video_author_filter_not_me"; with neither
// filter the bare prefix remains.
std::string bookmarkedKey(const C::Post::Bookmarked& bookmarked) {
  std::string key = "post_bookmarked";
  // An empty filter still counts as present.
  if (bookmarked.dataTypeFilter) key += "_with_filter_" + *bookmarked.dataTypeFilter;
  if (const auto& author = bookmarked.authorFilter) {
    if (author->as<AuthorFilter::Me>()) {
      key += "_author_filter_me";
    } else if (author->as<AuthorFilter::NotMe>()) {
      key += "_author_filter_not_me";
    } else {
      // The raw id is used, not its text form. A profile whose id is "me" therefore gets the same
      // key as the kind Me.
      key += "_author_filter_" + author->as<AuthorFilter::Profile>()->profileId.value;
    }
  }
  return key;
}

}  // namespace

std::string key(const C::Activity&) { return "activity_my_activities"; }

std::string key(const C::Comment& collection) {
  return std::visit(Overloaded{
                        [](const C::Comment::ForPost& c) { return "comment_for_post_" + c.postId.value; },
                        [](const C::Comment::Replies& c) { return "comment_replies_" + c.commentId.value; },
                    },
                    collection.kind());
}

// std::visit needs one return type from all the lambdas. Those that return a bare literal spell
// out std::string, since they would otherwise yield const char* and the call would not compile;
// the others already build a string. The key of CustomList leaves out postIds, so two lists with
// the same id but different members share a key.
std::string key(const C::Post& collection) {
  return std::visit(Overloaded{
                        [](const C::Post::MyPosts&) -> std::string { return "post_my_posts"; },
                        [](const C::Post::ForYou&) -> std::string { return "post_for_you"; },
                        [](const C::Post::DailyPosts&) -> std::string { return "post_daily_posts"; },
                        [](const C::Post::Recent&) -> std::string { return "post_recent"; },
                        [](const C::Post::UserMightLike&) -> std::string { return "post_user_might_like"; },
                        [](const C::Post::MostLiked& c) { return mostLikedKey(c.dateFilter); },
                        [](const C::Post::Bookmarked& c) { return bookmarkedKey(c); },
                        [](const C::Post::FromMyFollows&) -> std::string { return "post_from_my_follows"; },
                        [](const C::Post::Category& c) { return "post_category_" + c.categoryId.value; },
                        [](const C::Post::MightLike& c) { return "post_might_like_" + c.postId.value; },
                        [](const C::Post::PostPlay& c) { return "post_post_play_" + c.postId.value; },
                        [](const C::Post::SimilarPosts& c) { return "post_similar_posts_" + c.postId.value; },
                        [](const C::Post::ForProfile& c) { return "post_for_profile_" + c.profileId.value; },
                        [](const C::Post::Query& c) {
                          // Built like the bookmarked key: input "cat" with the filter "video"
                          // gives "post_query_cat_with_filter_video", and an absent filter adds
                          // nothing.
                          std::string key = "post_query_" + c.query.input;
                          if (c.query.dataTypeFilter) key += "_with_filter_" + *c.query.dataTypeFilter;
                          return key;
                        },
                        [](const C::Post::CustomList& c) { return "post_custom_list_" + c.id.value; },
                    },
                    collection.kind());
}

// The query here is plain text with no filter, so an empty one leaves just "profile_query_".
std::string key(const C::Profile& collection) {
  return std::visit(Overloaded{
                        [](const C::Profile::Followers& c) { return "profile_followers_" + c.profileId.value; },
                        [](const C::Profile::Followings& c) { return "profile_followings_" + c.profileId.value; },
                        [](const C::Profile::PostLikers& c) { return "profile_post_likers_" + c.postId.value; },
                        [](const C::Profile::Top&) -> std::string { return "profile_top"; },
                        [](const C::Profile::Query& c) { return "profile_query_" + c.query; },
                    },
                    collection.kind());
}

std::string key(const C::Project&) { return "project_my_projects"; }

// The call inside resolves to the exact overload for the group held. Each group also converts
// implicitly to MurraEntityCollection, so a group without its own overload would still compile,
// but would come back to this function and recurse without end.
std::string key(const MurraEntityCollection& collection) {
  return std::visit([](const auto& group) { return key(group); }, collection.group());
}

std::string toString(const C::Activity&) { return "MyActivities"; }

std::string toString(const C::Comment& collection) {
  return std::visit(
      Overloaded{
          [](const C::Comment::ForPost& c) { return core::TextForm("ForPost").field("postId", c.postId).str(); },
          [](const C::Comment::Replies& c) { return core::TextForm("Replies").field("commentId", c.commentId).str(); },
      },
      collection.kind());
}

// Unlike the key, this form carries all the parameters, the postIds of a CustomList included. The
// hash relies on that to spread lists that share an id.
std::string toString(const C::Post& collection) {
  using core::TextForm;
  return std::visit(
      Overloaded{
          [](const C::Post::MyPosts&) -> std::string { return "MyPosts"; },
          [](const C::Post::ForYou&) -> std::string { return "ForYou"; },
          [](const C::Post::DailyPosts&) -> std::string { return "DailyPosts"; },
          [](const C::Post::Recent&) -> std::string { return "Recent"; },
          [](const C::Post::UserMightLike&) -> std::string { return "UserMightLike"; },
          [](const C::Post::MostLiked& c) { return TextForm("MostLiked").field("dateFilter", c.dateFilter).str(); },
          [](const C::Post::Bookmarked& c) {
            return TextForm("Bookmarked")
                .field("dataTypeFilter", c.dataTypeFilter)
                .field("authorFilter", c.authorFilter)
                .str();
          },
          [](const C::Post::FromMyFollows&) -> std::string { return "FromMyFollows"; },
          [](const C::Post::Category& c) { return TextForm("Category").field("categoryId", c.categoryId).str(); },
          [](const C::Post::MightLike& c) { return TextForm("MightLike").field("postId", c.postId).str(); },
          [](const C::Post::PostPlay& c) { return TextForm("PostPlay").field("postId", c.postId).str(); },
          [](const C::Post::SimilarPosts& c) { return TextForm("SimilarPosts").field("postId", c.postId).str(); },
          [](const C::Post::ForProfile& c) { return TextForm("ForProfile").field("profileId", c.profileId).str(); },
          [](const C::Post::Query& c) { return TextForm("Query").field("query", c.query).str(); },
          [](const C::Post::CustomList& c) {
            return TextForm("CustomList").field("id", c.id).field("postIds", c.postIds).str();
          },
      },
      collection.kind());
}

std::string toString(const C::Profile& collection) {
  using core::TextForm;
  return std::visit(
      Overloaded{
          [](const C::Profile::Followers& c) { return TextForm("Followers").field("profileId", c.profileId).str(); },
          [](const C::Profile::Followings& c) { return TextForm("Followings").field("profileId", c.profileId).str(); },
          [](const C::Profile::PostLikers& c) { return TextForm("PostLikers").field("postId", c.postId).str(); },
          [](const C::Profile::Top&) -> std::string { return "Top"; },
          [](const C::Profile::Query& c) { return TextForm("Query").field("query", c.query).str(); },
      },
      collection.kind());
}

std::string toString(const C::Project&) { return "MyProjects"; }

// Dispatches as `key` does, with the same need for an overload per group. The group's name is not
// in the result: Post::Query and Profile::Query both print as "Query(...)".
std::string toString(const MurraEntityCollection& collection) {
  return std::visit([](const auto& group) { return toString(group); }, collection.group());
}

}  // namespace murra::v2::models

// The group index goes in beside the text because the text does not name the group; Post
// contributes 2 and Profile 3. Equal collections have the same index and text, so they hash alike.
// Each call builds the whole text, so its cost grows with the parameters, such as a long postIds.
std::size_t std::hash<murra::v2::models::MurraEntityCollection>::operator()(
    const murra::v2::models::MurraEntityCollection& collection) const noexcept {
  // Keys are equal for some unequal collections, which a hash may allow; the text form tells
  // every kind and parameter apart, so it is the stronger basis.
  return murra::core::hashFields(collection.group().index(), murra::v2::models::toString(collection));
}
