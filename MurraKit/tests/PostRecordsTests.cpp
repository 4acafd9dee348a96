// Post list ids (the keys of stored lists) and the identity of identifiers and records.
#include <v2/post/PostRecords.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace murra::v2::post {
namespace {

using L = PostListIdentifier;
using models::AuthorFilter;
using models::DateFilter;
using models::LocalId;
using models::RemoteId;
using models::SearchQuery;

// Pins down the string ids of post lists, the equality and hash of their identifiers, the mapping
// from collections to lists, and the equality of post records. The ids are keys under which lists
// are stored, so a changed string would no longer find the lists stored before. Two identifiers
// may share an id and still be unequal.
TEST(PostListIdentifierTest, ListIds) {
  struct Case {
    L identifier;
    std::string id;
  };
  // An id is a fixed prefix followed by the parameters that are set. For bookmarks the type comes
  // before the author, and an absent filter leaves no trace: drawing with NotMe gives both parts,
  // Me alone just _author_filter_me. Values go in as they are, such as the space in cat 1.
  const Case cases[] = {
      {L::MyPosts{}, "my_posts"},
      {L::ForYouPosts{}, "for_you"},
      {L::DailyPosts{}, "daily_posts"},
      {L::PostsFromMyFollows{}, "my_following_posts"},
      {L::RecentPosts{}, "recent_posts"},
      {L::UserMightLike{}, "post_user_might_like"},
      {L::MostLiked{DateFilter::AllTime{}}, "most_liked"},
      {L::MostLiked{DateFilter::LastDays(7)}, "most_liked_last_days_7"},
      {L::MostLiked{DateFilter::LastDaysFrom(7, 1700000000)}, "most_liked_last_days_7_1700000000"},
      {L::BookmarkedPosts{}, "my_bookmarks"},
      {L::BookmarkedPosts{"drawing", AuthorFilter::NotMe{}},
       "my_bookmarks_data_type_filter_drawing_author_filter_not_me"},
      {L::BookmarkedPosts{std::nullopt, AuthorFilter::Me{}}, "my_bookmarks_author_filter_me"},
      {L::BookmarkedPosts{std::nullopt, AuthorFilter::Profile{LocalId{"p1"}}}, "my_bookmarks_author_filter_id_p1"},
      {L::CategoryPosts{RemoteId{"cat 1"}}, "category_cat 1"},
      {L::CustomList{LocalId{"l"}}, "custom_list_l"},
      {L::QueryPosts{SearchQuery{"cat"}}, "search_query_cat"},
      {L::QueryPosts{SearchQuery{"cat", "book"}}, "search_query_cat_data_type_filter_book"},
      {L::QueryPosts{SearchQuery{""}}, "search_query_"},
      {L::MightLike{LocalId{"p"}}, "might_like_p"},
      {L::PostPlay{LocalId{"p"}}, "post_play_p"},
      {L::SimilarPosts{LocalId{"p"}}, "similar_posts_p"},
      {L::PostsForProfile{LocalId{"u"}}, "posts_for_profile_u"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.identifier.id(), c.id) << toString(c.identifier);
}

TEST(PostListIdentifierTest, EqualityFollowsParametersNotIds) {
  const L a = L::CategoryPosts{RemoteId{"c"}};
  const L b = L::CategoryPosts{RemoteId{"c"}};
  EXPECT_EQ(a, b);
  EXPECT_EQ(std::hash<L>{}(a), std::hash<L>{}(b));
  // Both hold p, so the kind of list has to take part in the comparison.
  EXPECT_NE(L(L::MightLike{LocalId{"p"}}), L(L::SimilarPosts{LocalId{"p"}}));

  // The search text itself spells out the filter part: search_query_ plus a_data_type_filter_b
  // reads the same as search_query_ plus a, _data_type_filter_ and b.
  const L longInput = L::QueryPosts{SearchQuery{"a_data_type_filter_b"}};
  const L filtered = L::QueryPosts{SearchQuery{"a", "b"}};
  EXPECT_EQ(longInput.id(), filtered.id()) << "one stored list";
  EXPECT_NE(longInput, filtered) << "two identifiers";
}

TEST(PostListIdentifierTest, CollectionsMapToTheirLists) {
  using C = models::MurraEntityCollection::Post;
  EXPECT_EQ(L::forCollection(C::ForYou{}).id(), "for_you");
  EXPECT_EQ(L::forCollection(C::FromMyFollows{}).id(), "my_following_posts");
  EXPECT_EQ(L::forCollection(C::CustomList{LocalId{"x"}, {RemoteId{"r"}}}), L(L::CustomList{LocalId{"x"}}))
      << "the post ids are not part of the identifier";
  EXPECT_EQ(L::forCollection(C::ForProfile{LocalId{"u"}}).id(), "posts_for_profile_u");
}

TEST(RawPostTest, CopyWithOneChangedFlagIsUnequal) {
  RawPost post{LocalId{"p"}, RemoteId{"r"}, std::nullopt, "published", "{}", "drawing", 1,           2,
               false,        false,         false,        0,           0,    0,         LocalId{"a"}};
  RawPost liked = post;
  liked.isLiked = true;
  EXPECT_NE(post, liked);
  // The second post is dropped as a duplicate, while liked stays, which needs isLiked to count in
  // the equality.
  std::unordered_set<RawPost> set{post, liked, post};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace murra::v2::post
