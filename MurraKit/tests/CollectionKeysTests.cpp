// Entity collections: the key of every kind, equality, and text forms.
#include <v2/models/MurraEntityCollection.h>

#include <gtest/gtest.h>

#include <unordered_set>

namespace murra::v2::models {
namespace {

using C = MurraEntityCollection;

// Pins the text made from a collection: its key, and the longer form that toString gives.
// Collections are nested values, a group such as Post holding one of its kinds, and they convert
// to the family type that the functions take. The key tests fix the exact strings, the equality
// test shows that a key says less than the value it came from, and the last test fixes the
// readable form. The values are built on the spot and share no state.
TEST(CollectionKeys, EveryKind) {
  const LocalId abc{"abc"};
  struct Case {
    MurraEntityCollection collection;
    std::string key;
  };
  // A key is the group, the kind and then the parameters that are set. Bookmarked with pixel and
  // NotMe gives post_bookmarked, then _with_filter_pixel, then _author_filter_not_me. An absent
  // filter adds nothing, but an empty one still adds _with_filter_, so the two stay apart. AllTime
  // adds nothing either, while LastDaysFrom(7, 1000) adds both of its numbers.
  const Case cases[] = {
      {C::Activity::MyActivities{}, "activity_my_activities"},
      {C::Comment::ForPost{abc}, "comment_for_post_abc"},
      {C::Comment::Replies{abc}, "comment_replies_abc"},
      {C::Post::MyPosts{}, "post_my_posts"},
      {C::Post::ForYou{}, "post_for_you"},
      {C::Post::DailyPosts{}, "post_daily_posts"},
      {C::Post::Recent{}, "post_recent"},
      {C::Post::UserMightLike{}, "post_user_might_like"},
      {C::Post::MostLiked{}, "post_most_liked"},
      {C::Post::MostLiked{DateFilter::AllTime{}}, "post_most_liked"},
      {C::Post::MostLiked{DateFilter::LastDays(30)}, "post_most_liked_last_days_30"},
      {C::Post::MostLiked{DateFilter::LastDaysFrom(7, 1000)}, "post_most_liked_last_days_7_1000"},
      {C::Post::Bookmarked{}, "post_bookmarked"},
      {C::Post::Bookmarked{"", std::nullopt}, "post_bookmarked_with_filter_"},
      {C::Post::Bookmarked{std::nullopt, AuthorFilter::Me{}}, "post_bookmarked_author_filter_me"},
      {C::Post::Bookmarked{"pixel", AuthorFilter::NotMe{}}, "post_bookmarked_with_filter_pixel_author_filter_not_me"},
      {C::Post::Bookmarked{std::nullopt, AuthorFilter::Profile{abc}}, "post_bookmarked_author_filter_abc"},
      {C::Post::FromMyFollows{}, "post_from_my_follows"},
      {C::Post::Category{RemoteId{"12"}}, "post_category_12"},
      {C::Post::MightLike{abc}, "post_might_like_abc"},
      {C::Post::PostPlay{abc}, "post_post_play_abc"},
      {C::Post::SimilarPosts{abc}, "post_similar_posts_abc"},
      {C::Post::ForProfile{abc}, "post_for_profile_abc"},
      {C::Post::Query{SearchQuery{"cat"}}, "post_query_cat"},
      {C::Post::Query{SearchQuery{"cat", "x"}}, "post_query_cat_with_filter_x"},
      {C::Post::CustomList{abc, {RemoteId{"1"}, RemoteId{"2"}}}, "post_custom_list_abc"},
      {C::Profile::Followers{abc}, "profile_followers_abc"},
      {C::Profile::Followings{abc}, "profile_followings_abc"},
      {C::Profile::PostLikers{abc}, "profile_post_likers_abc"},
      {C::Profile::Top{}, "profile_top"},
      {C::Profile::Query{"Ann Lee"}, "profile_query_Ann Lee"},
      {C::Project::MyProjects{}, "project_my_projects"},
  };
  for (const auto& c : cases) {
    // Names the case by its readable form, which does not depend on the key under test.
    SCOPED_TRACE(toString(c.collection));
    // Search text goes in unchanged, so Ann Lee keeps its capitals and its space. A custom list
    // adds its own id but not the ids of its posts.
    EXPECT_EQ(key(c.collection), c.key);
  }
}

TEST(CollectionKeys, GroupKeysMatchTheFamilyKey) {
  // A group value can be asked for its key directly. It must give the same text as the family
  // value around it, here post_query_a_with_filter_b, or one collection would have two keys.
  const C::Post post = C::Post::Query{SearchQuery{"a", "b"}};
  EXPECT_EQ(key(post), key(MurraEntityCollection(post)));
  EXPECT_EQ(key(C::Comment(C::Comment::ForPost{LocalId{"p"}})), "comment_for_post_p");
}

TEST(CollectionKeys, EqualityIsByValueNotByKey) {
  // Same list id, different posts: the values differ, yet both keys are post_custom_list_l because
  // the posts are left out of the key.
  const C::Post::CustomList one{LocalId{"l"}, {RemoteId{"1"}}};
  const C::Post::CustomList two{LocalId{"l"}, {RemoteId{"2"}}};
  EXPECT_NE(MurraEntityCollection(one), MurraEntityCollection(two));
  EXPECT_EQ(key(MurraEntityCollection(one)), key(MurraEntityCollection(two)));

  // Keys are not unique: these differ but share a key.
  const MurraEntityCollection plain = C::Post::Query{SearchQuery{"a_with_filter_b"}};
  // The first has the input a_with_filter_b and no filter, the second the input a and the filter
  // b. Both come out as post_query_a_with_filter_b, so equal keys do not prove equal collections.
  const MurraEntityCollection filtered = C::Post::Query{SearchQuery{"a", "b"}};
  EXPECT_NE(plain, filtered);
  EXPECT_EQ(key(plain), key(filtered));

  // MostLiked without an argument means all time, so leaving the filter out and naming it must
  // compare equal.
  EXPECT_EQ(MurraEntityCollection(C::Post::MostLiked{}),
            MurraEntityCollection(C::Post::MostLiked{DateFilter::AllTime{}}));
  EXPECT_EQ(MurraEntityCollection(C::Profile::Top{}), MurraEntityCollection(C::Profile::Top{}));
  // Same parameters in different groups or kinds are different collections.
  EXPECT_NE(MurraEntityCollection(C::Comment::ForPost{LocalId{"p"}}),
            MurraEntityCollection(C::Post::MightLike{LocalId{"p"}}));
  // Both kinds hold nothing but the id p, so the kind itself has to take part in the comparison.
  EXPECT_NE(MurraEntityCollection(C::Post::MightLike{LocalId{"p"}}),
            MurraEntityCollection(C::Post::PostPlay{LocalId{"p"}}));

  // Recent is given twice and kept once, so 3 values leave 2. This needs a hash that agrees with
  // equality: equal values must have equal hashes.
  std::unordered_set<MurraEntityCollection> set{C::Post::Recent{}, C::Post::Recent{}, C::Profile::Top{}};
  EXPECT_EQ(set.size(), 2u);
}

TEST(CollectionKeys, TextForms) {
  struct Case {
    MurraEntityCollection collection;
    std::string text;
  };
  // Absent filters are written as null, nested ids show their type, and a kind without parameters
  // is its bare name. The two Query kinds differ: the post one holds a SearchQuery and the profile
  // one plain text.
  const Case cases[] = {
      {C::Comment::ForPost{LocalId{"a"}}, "ForPost(postId=LocalId(value=a))"},
      {C::Post::MostLiked{}, "MostLiked(dateFilter=AllTime)"},
      {C::Post::Bookmarked{}, "Bookmarked(dataTypeFilter=null, authorFilter=null)"},
      {C::Post::Bookmarked{"pixel", AuthorFilter::Me{}}, "Bookmarked(dataTypeFilter=pixel, authorFilter=Me)"},
      {C::Post::CustomList{LocalId{"l"}, {RemoteId{"1"}}},
       "CustomList(id=LocalId(value=l), postIds=[RemoteId(value=1)])"},
      {C::Post::Query{SearchQuery{"cat"}}, "Query(query=SearchQuery(input=cat, dataTypeFilter=null))"},
      {C::Profile::Query{"ann"}, "Query(query=ann)"},
      {C::Activity::MyActivities{}, "MyActivities"},
      {C::Profile::Top{}, "Top"},
  };
  for (const auto& c : cases) EXPECT_EQ(toString(c.collection), c.text);
}

}  // namespace
}  // namespace murra::v2::models
