// The comment repository over a temporary database: list positions, pages with and without the
// append flag, stored forms, and the streams that drive the comment states.
#include "SocialTestSupport.h"

#include <v2/comment/CommentRepositoryImplDatabase.h>

#include <database/CommentQueries.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using comment::RawComment;

// Fixture for the repository tests. The helpers read lists in two ways: rootIds and replyIds go
// through the repository and give ids in list order, while commentPositions goes straight to the
// entry table, since the repository hands out ids without their positions.
class CommentRepositoryTest : public SocialDatabaseTest {
 protected:
  // The list id is the stored key, such as "root_comment_of_post_p" or "child_comment_of_a". Two
  // entries of one comment give two positions, and an unknown list gives an empty vector.
  std::vector<std::int64_t> commentPositions(const std::string& listId) {
    std::vector<std::int64_t> out;
    db.driver().select(
        {"test", "positions", "SELECT position FROM storedCommentListEntries WHERE list_id = ? ORDER BY position",
         database::bindValues(listId)},
        [&](const platform::sql::Row& row) { out.push_back(row.get<std::int64_t>(0)); });
    return out;
  }
  std::vector<std::string> rootIds(const std::string& post) {
    return values(comments->readCommentIds(models::LocalId{post}));
  }
  std::vector<std::string> replyIds(const std::string& parent) {
    return values(comments->readCommentIdsForParentComment(models::LocalId{parent}));
  }
};

// An insert takes the position just below the lowest one in its list: a gets -1 in the empty list,
// then b gets -2, so b reads first without a being moved. The reply r names a as parent, so it
// starts a list of its own at -1 and leaves the root list alone.
TEST_F(CommentRepositoryTest, InsertsGoOnTopOfTheirList) {
  comments->insertComment(models::LocalId{"p"}, rawComment("a", "p"));
  comments->insertComment(models::LocalId{"p"}, rawComment("b", "p"));
  comments->insertComment(models::LocalId{"p"}, rawComment("r", "p", "a"));
  EXPECT_EQ(rootIds("p"), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(commentPositions("root_comment_of_post_p"), (std::vector<std::int64_t>{-2, -1}));
  EXPECT_EQ(replyIds("a"), (std::vector<std::string>{"r"}));
  EXPECT_EQ(commentPositions("child_comment_of_a"), (std::vector<std::int64_t>{-1}));
}

TEST_F(CommentRepositoryTest, PagesFillEachListFromItsOwnStart) {
  // Stored: p's root list at positions 0..9, a reply list of x.
  std::vector<RawComment> first;
  for (int i = 0; i < 10; ++i) first.push_back(rawComment("c" + std::to_string(i), "p"));
  first.push_back(rawComment("xr", "p", "x"));
  // Without append the page is numbered from 0, so c0 to c9 take 0 to 9, and xr goes to the reply
  // list of x.
  comments->writeComments(models::LocalId{"p"}, first, false);
  // The cases below count on from this highest position, so a wrong start ends the test here.
  ASSERT_EQ(commentPositions("root_comment_of_post_p").back(), 9);

  // The expected values are the state of all three lists after the page, including lists the page
  // does not touch.
  struct Case {
    const char* name;
    std::vector<RawComment> page;
    bool append;
    std::vector<std::int64_t> rootPositions;
    std::vector<std::string> xReplies;
    std::vector<std::string> yReplies;
  };
  const std::vector<Case> cases = {
      {"an empty page touches no list", {}, false, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {"xr"}, {}},
      {"appended roots follow the highest position",
       {rawComment("n1", "p"), rawComment("n2", "p")},
       true,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {"xr"},
       {}},
      {"roots and replies to two comments: three lists, each from 0 without append",
       {rawComment("m1", "p"), rawComment("x1", "p", "x"), rawComment("y1", "p", "y"), rawComment("x2", "p", "x")},
       false,
       {0},
       {"x1", "x2"},
       {"y1"}},
  };
  // The cases share one database and run in order. The second appends at 10 and 11 because the
  // first left 9 as the highest position; the third then replaces twelve roots with m1 alone, and
  // xr with x1 and x2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    comments->writeComments(models::LocalId{"p"}, c.page, c.append);
    EXPECT_EQ(commentPositions("root_comment_of_post_p"), c.rootPositions);
    EXPECT_EQ(replyIds("x"), c.xReplies);
    EXPECT_EQ(replyIds("y"), c.yReplies);
  }
  // Comment rows are never removed by a page.
  EXPECT_TRUE(comments->readComment(models::LocalId{"c3"}).has_value());
}

// For a comment without a parent, the post passed to writeComments picks the list; the post id
// inside the record does not.
TEST_F(CommentRepositoryTest, AParentlessRecordGoesToThePageListNotItsOwnPost) {
  comments->writeComments(models::LocalId{"p"}, {rawComment("a", "elsewhere")}, false);
  EXPECT_EQ(rootIds("p"), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(rootIds("elsewhere").empty());
}

// Appending does not look for the id in the list. The comment keeps a single row, but each append
// adds an entry, so readers of the list must expect repeated ids.
TEST_F(CommentRepositoryTest, ACommentAppendedTwiceHoldsTwoPositions) {
  comments->writeComments(models::LocalId{"p"}, {rawComment("a", "p")}, true);
  comments->writeComments(models::LocalId{"p"}, {rawComment("a", "p")}, true);
  EXPECT_EQ(rootIds("p"), (std::vector<std::string>{"a", "a"}));
}

TEST_F(CommentRepositoryTest, StoredFormsReadBackAsWritten) {
  struct Case {
    std::vector<std::string> tagged;
    std::string storedText;
  };
  // Tagged ids are stored as one text joined by commas. The empty list is the edge case: it is
  // stored as "" and must read back as no ids, not as one empty id.
  for (const auto& c : std::vector<Case>{{{}, ""}, {{"t1", "t2"}, "t1,t2"}}) {
    auto record = rawComment("a", "p", "parent");
    for (const auto& id : c.tagged) record.taggedProfilesIds.push_back(models::LocalId{id});
    record.liked = true;
    record.countReply = 3;
    comments->replaceComment(record.postId, record);
    EXPECT_EQ(db.commentQueries().selectCommentWithId("a").executeAsOne().tagged_profiles_ids, c.storedText);
    // Compares the whole record, so the flag, the reply count and the parent must survive the
    // round trip along with the tags.
    EXPECT_EQ(comments->readComment(models::LocalId{"a"}), record);
  }
  // Only exactly 1 reads as true.
  db.commentQueries().insertOrReplaceComment("odd", "r-odd", "author", "", std::nullopt, 0, 0, 0, 2, "p", 0, 2, "", "");
  // The row above was written through the query itself to get a 2 into both flag columns. The
  // assertion that follows guards the dereferences after it.
  const auto odd = comments->readComment(models::LocalId{"odd"});
  ASSERT_TRUE(odd);
  EXPECT_FALSE(odd->liked);
  EXPECT_FALSE(odd->reported);
}

TEST_F(CommentRepositoryTest, ARecordWithAnotherCommentsRemoteIdReplacesThatRow) {
  comments->insertComment(models::LocalId{"p"}, rawComment("a", "p"));
  auto replacement = rawComment("b", "p");
  replacement.remoteCommentId = models::RemoteId{"r-a"};
  // Record b carries the remote id already held by a. Remote ids are unique among comments, so
  // storing b removes the row of a. No insert ever put b in the list, yet it is listed below, in
  // the place a had.
  comments->replaceComment(replacement.postId, replacement);
  EXPECT_FALSE(comments->readComment(models::LocalId{"a"}));
  EXPECT_EQ(comments->readCommentFromRemoteId(models::RemoteId{"r-a"})->commentId, models::LocalId{"b"});
  // The replacement keeps the list place of the row it replaced.
  EXPECT_EQ(rootIds("p"), (std::vector<std::string>{"b"}));
}

// One insert creates both a row and a list entry, so both have to be gone after clear.
TEST_F(CommentRepositoryTest, ClearEmptiesRowsAndLists) {
  comments->insertComment(models::LocalId{"p"}, rawComment("a", "p"));
  comments->clear();
  EXPECT_FALSE(comments->readComment(models::LocalId{"a"}));
  EXPECT_TRUE(rootIds("p").empty());
}

TEST_F(CommentRepositoryTest, IdStreamEmitsAgainAfterEachCommittedListChange) {
  std::vector<std::vector<std::string>> seen;
  auto collecting = platform::spawn(
      t.executor(),
      comments->commentIds(models::LocalId{"p"}).collect([&](std::vector<models::LocalId> ids) -> platform::Task<void> {
        seen.push_back(values(ids));
        co_return;
      }));
  // Waits for the first emission, the empty list, before writing. If the insert came first, the
  // stream could start with {"a"} and the expected pair of values would not appear.
  t.runUntil([&] { return seen.size() == 1; });
  comments->insertComment(models::LocalId{"p"}, rawComment("a", "p"));
  t.runUntil([&] { return seen.size() == 2; });
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{}, {"a"}}));
  collecting.cancel();
  // Lets the cancelled collector finish while seen, which it holds by reference, still exists.
  t.runUntilIdle();
}

}  // namespace
}  // namespace murra::v2::test
