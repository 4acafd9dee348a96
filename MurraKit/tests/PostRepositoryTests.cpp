// Positions of post lists, the bookmarked-list upkeep and the row encodings of the post store.
#include "PostTestSupport.h"

#include <database/PostQueries.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using L = post::PostListIdentifier;
using models::AuthorFilter;
using models::LocalId;

// Checks the database-backed post store through its list order, the stored positions and direct
// row reads. Lists hold positions that point at post rows, and the rows outlive a list being
// replaced. Writing a post also updates the bookmarked lists according to its flag, type and
// author, so those lists change without being written themselves. rawPost gives a drawing by
// author unless told otherwise, which the filtered lists here rely on.
class PostRepositoryTest : public PostDatabaseTest {};

TEST_F(PostRepositoryTest, PositionsOfAppendPrependAndPages) {
  // The first post of an empty list gets 0; each prepend takes one below the lowest position, so b
  // gets -1 and c gets -2. Existing entries need no renumbering.
  posts->appendPost(L::RecentPosts{}, rawPost("a"));
  posts->prependPost(L::RecentPosts{}, rawPost("b"));
  posts->prependPost(L::RecentPosts{}, rawPost("c"));
  EXPECT_EQ(positions("recent_posts"), (std::vector<std::int64_t>{-2, -1, 0}));
  EXPECT_EQ(ids(L::RecentPosts{}), (std::vector<std::string>{"c", "b", "a"}));

  posts->prependPost(L::DailyPosts{}, rawPost("a"));
  EXPECT_EQ(positions("daily_posts"), (std::vector<std::int64_t>{-1})) << "prepending to an empty list";

  // Appending continues after the highest position, 0, giving d 1 and e 2.
  posts->writePosts(L::RecentPosts{}, {rawPost("d"), rawPost("e")}, true);
  EXPECT_EQ(positions("recent_posts"), (std::vector<std::int64_t>{-2, -1, 0, 1, 2}));

  // A replacing write starts again at 0 and leaves nothing of the old negative range.
  posts->writePosts(L::RecentPosts{}, {rawPost("f"), rawPost("g")}, false);
  EXPECT_EQ(ids(L::RecentPosts{}), (std::vector<std::string>{"f", "g"}));
  EXPECT_EQ(positions("recent_posts"), (std::vector<std::int64_t>{0, 1}));
  EXPECT_EQ(ids(L::DailyPosts{}), (std::vector<std::string>{"a"})) << "other lists stay";
  EXPECT_TRUE(posts->readPost(LocalId{"c"})) << "post rows stay";
}

TEST_F(PostRepositoryTest, EmptyPagesAndRepeatedPosts) {
  posts->writePosts(L::ForYouPosts{}, {rawPost("a"), rawPost("b")}, false);
  posts->writePosts(L::ForYouPosts{}, {}, true);
  EXPECT_EQ(ids(L::ForYouPosts{}), (std::vector<std::string>{"a", "b"}));

  // b is already listed and the second c repeats within the page; both are skipped, so the page
  // adds a single entry.
  posts->writePosts(L::ForYouPosts{}, {rawPost("b"), rawPost("c"), rawPost("c")}, true);
  EXPECT_EQ(ids(L::ForYouPosts{}), (std::vector<std::string>{"a", "b", "c"}))
      << "an appended page adds no second entry for a post the list holds";

  posts->writePosts(L::ForYouPosts{}, {rawPost("x"), rawPost("x")}, false);
  EXPECT_EQ(ids(L::ForYouPosts{}), (std::vector<std::string>{"x", "x"})) << "a first page is stored as sent";

  posts->writePosts(L::ForYouPosts{}, {}, false);
  EXPECT_TRUE(ids(L::ForYouPosts{}).empty());
}

TEST_F(PostRepositoryTest, BookmarkedListsFollowTheFlag) {
  const L all = L::BookmarkedPosts{};
  const L drawings = L::BookmarkedPosts{"drawing", std::nullopt};
  const L notMine = L::BookmarkedPosts{std::nullopt, AuthorFilter::NotMe{}};
  const L mine = L::BookmarkedPosts{std::nullopt, AuthorFilter::Me{}};
  const L byAuthor = L::BookmarkedPosts{"drawing", AuthorFilter::Profile{LocalId{"author"}}};

  posts->writePost(rawPost("old", "", true));
  posts->writePost(rawPost("new", "", true));
  EXPECT_EQ(ids(all), (std::vector<std::string>{"new", "old"})) << "a newly bookmarked post goes on top";
  EXPECT_EQ(ids(drawings), (std::vector<std::string>{"new", "old"}));
  EXPECT_EQ(ids(notMine), (std::vector<std::string>{"new", "old"}));
  EXPECT_TRUE(ids(mine).empty());
  EXPECT_EQ(ids(byAuthor), (std::vector<std::string>{"new", "old"}));

  posts->writePost(rawPost("old", "", true));
  EXPECT_EQ(ids(all), (std::vector<std::string>{"new", "old"})) << "a post already listed does not move";

  // The flag wins over the explicit list write: plain isn't bookmarked, so it doesn't remain in
  // the list.
  posts->writePosts(all, {rawPost("plain")}, true);
  EXPECT_EQ(ids(all), (std::vector<std::string>{"new", "old"}))
      << "an unbookmarked post written into the list leaves it";

  posts->writePost(rawPost("new", "", false));
  EXPECT_EQ(ids(all), (std::vector<std::string>{"old"}));
  EXPECT_EQ(ids(byAuthor), (std::vector<std::string>{"old"}));

  posts->writePost(rawPost("mine", "", true, "my_profile_id"));
  EXPECT_EQ(ids(mine), (std::vector<std::string>{"mine"}));
}

TEST_F(PostRepositoryTest, RowEncodings) {
  struct Case {
    std::optional<std::vector<models::RemoteId>> ids;
    std::optional<std::string> text;
  };
  // No ids and an empty set of ids are kept apart, as a null column and an empty text. The
  // trailing comma in the last case keeps the empty second id when read back.
  const Case cases[] = {{std::nullopt, std::nullopt},
                        {std::vector<models::RemoteId>{}, ""},
                        {std::vector<models::RemoteId>{{"a"}, {"b"}}, "a,b"},
                        {std::vector<models::RemoteId>{{"a"}, {""}}, "a,"}};
  for (const auto& c : cases) {
    EXPECT_EQ(post::PostRepositoryImplDatabase::serializeRelatedRemoteProjectIds(c.ids), c.text);
    EXPECT_EQ(post::PostRepositoryImplDatabase::parseRelatedRemoteProjectIds(c.text), c.ids);
    auto p = rawPost("p");
    p.relatedRemoteProjectIds = c.ids;
    posts->writePost(p);
    EXPECT_EQ(posts->readPost(LocalId{"p"})->relatedRemoteProjectIds, c.ids);
  }

  // Written past the repository, because RawPost can't hold these values: 2 as a flag, and 2^32 +
  // 3 as a like count, which narrows to 3. The creation time, above 32 bits, comes back whole.
  db.postQueries().insertOrReplacePost("odd", "r-odd", std::nullopt, "s", "{}", "t", 5'000'000'000, 0, 2, 1, 0,
                                       (std::int64_t{1} << 32) + 3, -1, 0, "a");
  const auto odd = posts->readPost(LocalId{"odd"});
  ASSERT_TRUE(odd);
  EXPECT_FALSE(odd->isLiked) << "only 1 reads as true";
  EXPECT_TRUE(odd->isBookmarked);
  EXPECT_EQ(odd->nbLikes, 3) << "the low 32 bits";
  EXPECT_EQ(odd->nbComments, -1);
  EXPECT_EQ(odd->createdAt, 5'000'000'000);
}

TEST_F(PostRepositoryTest, RemoteIdOfAnotherPostReplacesItAndDeleteTakesEveryEntry) {
  posts->writePosts(L::RecentPosts{}, {rawPost("a", "r1"), rawPost("b", "r2")}, false);
  posts->writePosts(L::DailyPosts{}, {rawPost("b", "r2")}, false);
  // c takes over the remote id r1, and with it a's place: the recent list goes from a, b to c, b,
  // and to c alone once b is deleted.
  posts->writePost(rawPost("c", "r1"));
  EXPECT_FALSE(posts->readPost(LocalId{"a"}));
  EXPECT_EQ(posts->readPostFromRemoteId(models::RemoteId{"r1"})->postId.value, "c");

  posts->deletePost(LocalId{"b"});
  EXPECT_FALSE(posts->readPost(LocalId{"b"}));
  EXPECT_EQ(ids(L::RecentPosts{}), (std::vector<std::string>{"c"}));
  EXPECT_TRUE(ids(L::DailyPosts{}).empty());
}

}  // namespace
}  // namespace murra::v2::test
