/*
 * Derives the text and hash forms of the post records. A list identifier's parameters become its
 * storage id on construction, and a post collection is mapped to the identifier of the list that
 * stores it. Storage ids are database keys, so changing a literal in them cuts stored entries off
 * from their list. Where a variant is visited with one lambda per kind, a kind without a lambda
 * does not compile.
 */
#include <v2/post/PostRecords.h>

#include <core/Hashing.h>
#include <core/TextForm.h>

#include <type_traits>

namespace murra::v2::post {

namespace {

using L = PostListIdentifier;
using C = models::MurraEntityCollection::Post;

// Merges several lambdas into one callable. The using-declaration is needed because call operators
// inherited from different bases would otherwise be ambiguous instead of overloading each other.
template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} deduce its bases from the lambdas, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Gives the author suffix of a bookmark list id. Me and Profile stay apart even for the same
// person: "_author_filter_me" against "_author_filter_id_" plus the profile id, so these are two
// stored lists.
std::string authorPart(const models::AuthorFilter& filter) {
  return std::visit(
      Overloaded{[](const models::AuthorFilter::Me&) { return std::string("_author_filter_me"); },
                 [](const models::AuthorFilter::NotMe&) { return std::string("_author_filter_not_me"); },
                 [](const models::AuthorFilter::Profile& p) { return "_author_filter_id_" + p.profileId.value; }},
      filter.kind());
}

// Whatever is neither LastDays nor LastDaysFrom, AllTime included, ends as plain "most_liked".
// Seven days give "most_liked_last_days_7"; seven days from timestamp 1000 give
// "most_liked_last_days_7_1000". Unlike in the visits below, a new date filter kind would compile
// unhandled and share the "most_liked" list.
std::string mostLikedId(const models::DateFilter& filter) {
  if (const auto* days = filter.as<models::DateFilter::LastDays>())
    return "most_liked_last_days_" + std::to_string(days->nbDays());
  if (const auto* from = filter.as<models::DateFilter::LastDaysFrom>())
    return "most_liked_last_days_" + std::to_string(from->nbDays()) + "_" +
           std::to_string(from->fromUnixTimestampSeconds());
  return "most_liked";
}

}  // namespace

// The constructor calls this on kind_ and keeps the result, so the id is built once and must
// depend on nothing but the parameters.
std::string PostListIdentifier::listIdOf(const Kind& kind) {
  return std::visit(Overloaded{
                        [](const MyPosts&) { return std::string("my_posts"); },
                        [](const ForYouPosts&) { return std::string("for_you"); },
                        [](const DailyPosts&) { return std::string("daily_posts"); },
                        [](const PostsFromMyFollows&) { return std::string("my_following_posts"); },
                        [](const RecentPosts&) { return std::string("recent_posts"); },
                        [](const UserMightLike&) { return std::string("post_user_might_like"); },
                        [](const MostLiked& l) { return mostLikedId(l.dateFilter); },
                        [](const BookmarkedPosts& l) {
                          // The type part comes before the author part, and an absent filter adds
                          // nothing: type "x" with Me gives
                          // "my_bookmarks_data_type_filter_x_author_filter_me". The repository
                          // writes and reads bookmark entries under this string, so the order must
                          // stay.
                          std::string id = "my_bookmarks";
                          if (l.dataTypeFilter) id += "_data_type_filter_" + *l.dataTypeFilter;
                          if (l.authorFilter) id += authorPart(*l.authorFilter);
                          return id;
                        },
                        [](const CategoryPosts& l) { return "category_" + l.categoryId.value; },
                        [](const CustomList& l) { return "custom_list_" + l.listId.value; },
                        [](const QueryPosts& l) {
                          // The input goes in just as the query holds it, so "Cat" and "cat" name
                          // separate lists.
                          std::string id = "search_query_" + l.query.input;
                          if (l.query.dataTypeFilter) id += "_data_type_filter_" + *l.query.dataTypeFilter;
                          return id;
                        },
                        [](const MightLike& l) { return "might_like_" + l.postId.value; },
                        [](const PostPlay& l) { return "post_play_" + l.postId.value; },
                        [](const SimilarPosts& l) { return "similar_posts_" + l.postId.value; },
                        [](const PostsForProfile& l) { return "posts_for_profile_" + l.profileId.value; },
                    },
                    kind);
}

// Each lambda names L as its return type because std::visit needs one common type; the implicit
// constructor then turns the kind into an identifier and computes its id. The names do not match
// throughout: Recent becomes RecentPosts, FromMyFollows becomes PostsFromMyFollows.
PostListIdentifier PostListIdentifier::forCollection(const C& collection) {
  return std::visit(Overloaded{
                        [](const C::MyPosts&) -> L { return L::MyPosts{}; },
                        [](const C::ForYou&) -> L { return L::ForYouPosts{}; },
                        [](const C::DailyPosts&) -> L { return L::DailyPosts{}; },
                        [](const C::Recent&) -> L { return L::RecentPosts{}; },
                        [](const C::UserMightLike&) -> L { return L::UserMightLike{}; },
                        [](const C::FromMyFollows&) -> L { return L::PostsFromMyFollows{}; },
                        [](const C::MostLiked& c) -> L { return L::MostLiked{c.dateFilter}; },
                        [](const C::Bookmarked& c) -> L {
                          return L::BookmarkedPosts{c.dataTypeFilter, c.authorFilter};
                        },
                        [](const C::Category& c) -> L { return L::CategoryPosts{c.categoryId}; },
                        [](const C::CustomList& c) -> L { return L::CustomList{c.id}; },
                        [](const C::Query& c) -> L { return L::QueryPosts{c.query}; },
                        [](const C::MightLike& c) -> L { return L::MightLike{c.postId}; },
                        [](const C::PostPlay& c) -> L { return L::PostPlay{c.postId}; },
                        [](const C::SimilarPosts& c) -> L { return L::SimilarPosts{c.postId}; },
                        [](const C::ForProfile& c) -> L { return L::PostsForProfile{c.profileId}; },
                    },
                    collection.kind());
}

// Prints the kind's type name, not the storage id: ForYouPosts gives "ForYouPosts" here but
// "for_you" as its id. Parameters follow as named fields.
std::string toString(const PostListIdentifier& identifier) {
  using T = core::TextForm;
  return std::visit(
      Overloaded{
          [](const L::MyPosts&) { return std::string("MyPosts"); },
          [](const L::ForYouPosts&) { return std::string("ForYouPosts"); },
          [](const L::DailyPosts&) { return std::string("DailyPosts"); },
          [](const L::PostsFromMyFollows&) { return std::string("PostsFromMyFollows"); },
          [](const L::RecentPosts&) { return std::string("RecentPosts"); },
          [](const L::UserMightLike&) { return std::string("UserMightLike"); },
          [](const L::MostLiked& l) { return T("MostLiked").field("dateFilter", l.dateFilter).str(); },
          [](const L::BookmarkedPosts& l) {
            return T("BookmarkedPosts")
                .field("dataTypeFilter", l.dataTypeFilter)
                .field("authorFilter", l.authorFilter)
                .str();
          },
          [](const L::CategoryPosts& l) { return T("CategoryPosts").field("categoryId", l.categoryId).str(); },
          [](const L::CustomList& l) { return T("CustomList").field("listId", l.listId).str(); },
          [](const L::QueryPosts& l) { return T("QueryPosts").field("query", l.query).str(); },
          [](const L::MightLike& l) { return T("MightLike").field("postId", l.postId).str(); },
          [](const L::PostPlay& l) { return T("PostPlay").field("postId", l.postId).str(); },
          [](const L::SimilarPosts& l) { return T("SimilarPosts").field("postId", l.postId).str(); },
          [](const L::PostsForProfile& l) { return T("PostsForProfile").field("profileId", l.profileId).str(); },
      },
      identifier.kind());
}

// An absent related list is written as null by hand, while a present one, even if empty, goes
// through textOf.
std::string toString(const RawPost& p) {
  return core::TextForm("RawPost")
      .field("postId", p.postId)
      .field("remotePostId", p.remotePostId)
      .field("relatedRemoteProjectIds",
             p.relatedRemoteProjectIds ? core::textOf(*p.relatedRemoteProjectIds) : std::string("null"))
      .field("status", p.status)
      .field("data", p.data)
      .field("type", p.type)
      .field("createdAt", p.createdAt)
      .field("updatedAt", p.updatedAt)
      .field("isLiked", p.isLiked)
      .field("isBookmarked", p.isBookmarked)
      .field("isReported", p.isReported)
      .field("nbLikes", p.nbLikes)
      .field("nbComments", p.nbComments)
      .field("nbForks", p.nbForks)
      .field("authorProfileId", p.authorProfileId)
      .str();
}

}  // namespace murra::v2::post

// Takes in the same fifteen fields as the defaulted equality. Leaving a field out would only cost
// collisions, but nothing that equality ignores may be added, or equal posts would hash
// differently.
std::size_t std::hash<murra::v2::post::RawPost>::operator()(const murra::v2::post::RawPost& p) const noexcept {
  // Adding 1 helps to keep a present list apart from an absent one: a present list whose own hash
  // is 0 gives 1, an absent one gives 0. Should the two still meet through wrap-around, equality
  // tells them apart.
  const std::size_t related = p.relatedRemoteProjectIds ? murra::core::hashOf(*p.relatedRemoteProjectIds) * 31 + 1 : 0;
  return murra::core::hashFields(p.postId, p.remotePostId, related, p.status, p.data, p.type, p.createdAt, p.updatedAt,
                                 p.isLiked, p.isBookmarked, p.isReported, p.nbLikes, p.nbComments, p.nbForks,
                                 p.authorProfileId);
}

std::size_t std::hash<murra::v2::post::PostListIdentifier>::operator()(
    const murra::v2::post::PostListIdentifier& identifier) const noexcept {
  using L = murra::v2::post::PostListIdentifier;
  // The index separates kinds that carry the same parameter: MightLike, PostPlay and SimilarPosts
  // of one post hash with 11, 12 and 13. Reordering the alternatives of Kind therefore changes the
  // hashes.
  const std::size_t index = identifier.kind().index();
  return std::visit(
      [index](const auto& kind) -> std::size_t {
        using K = std::decay_t<decltype(kind)>;
        // A kind not named in these branches falls to the last one and hashes by index alone. That
        // is complete for kinds without parameters; a new kind with parameters would still hash
        // consistently there, but all its values would collide.
        if constexpr (std::is_same_v<K, L::MostLiked>)
          return murra::core::hashFields(index, kind.dateFilter);
        else if constexpr (std::is_same_v<K, L::BookmarkedPosts>)
          return murra::core::hashFields(index, kind.dataTypeFilter, kind.authorFilter);
        else if constexpr (std::is_same_v<K, L::CategoryPosts>)
          return murra::core::hashFields(index, kind.categoryId);
        else if constexpr (std::is_same_v<K, L::CustomList>)
          return murra::core::hashFields(index, kind.listId);
        else if constexpr (std::is_same_v<K, L::QueryPosts>)
          return murra::core::hashFields(index, kind.query);
        else if constexpr (std::is_same_v<K, L::PostsForProfile>)
          return murra::core::hashFields(index, kind.profileId);
        else if constexpr (std::is_same_v<K, L::MightLike> || std::is_same_v<K, L::PostPlay> ||
                           std::is_same_v<K, L::SimilarPosts>)
          return murra::core::hashFields(index, kind.postId);
        else
          return murra::core::hashFields(index);
      },
      identifier.kind());
}
