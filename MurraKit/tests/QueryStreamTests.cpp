// Query streams: one read when collected, one more per committed change of the tables read (a
// transaction's writes count once), none for a rollback or for another table's writes.
#include "DatabaseTestSupport.h"

#include <database/CommentListsQueries.h>
#include <database/PostListsQueries.h>
#include <database/QueryFlow.h>

#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace murra::database::test {
namespace {

// Collects one query stream on the test loop and records what it delivers. Tests write to the
// tables and then compare how many values arrived, which tells how often the query ran.
class QueryStreamTest : public DatabaseTest {
 protected:
  platform::test::TestLoop t;
  // One element per delivered value, each the full list of ids at that time, so seen.size() counts
  // the reads.
  std::vector<std::vector<std::string>> seen;
  // Kept so that a test or the destructor can cancel the running collection.
  platform::TaskHandle<void> collecting;

  // Returns only after the first read has been delivered. Writes made afterwards then count as
  // changes and cannot blend into that first read.
  void startCollecting(const std::string& listId) {
    auto flow = asListFlow(db.postListsQueries().selectAllPostEntries(listId), t.executor());
    collecting = platform::spawn(t.executor(),
                                 flow.collect([this](std::vector<std::string> ids) -> platform::Task<void> {
                                   seen.push_back(std::move(ids));
                                   co_return;
                                 }));
    t.runUntil([&] { return !seen.empty(); });
  }
  void settle() { t.runUntilIdle(); }
  // The collector pushes into seen through this, so it has to end before the members go.
  // Cancelling and then running the loop until idle lets the cancellation finish while they still
  // exist.
  ~QueryStreamTest() override {
    collecting.cancel();
    t.runUntilIdle();
  }
};

TEST_F(QueryStreamTest, ReadsOnceWhenCollectedAndOnceMorePerCommit) {
  db.postListsQueries().insertOrReplacePostListEntry("list", "a", 0);
  startCollecting("list");
  ASSERT_EQ(seen, (std::vector<std::vector<std::string>>{{"a"}}));

  db.postListsQueries().insertOrReplacePostListEntry("list", "b", 1);
  t.runUntil([&] { return seen.size() == 2; });
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"a", "b"}));

  // Three writes to the watched table but one commit, so exactly one more value is due, and it
  // shows the final state: "a" gone, "c" and "d" added.
  db.transaction([&] {
    db.postListsQueries().insertOrReplacePostListEntry("list", "c", 2);
    db.postListsQueries().insertOrReplacePostListEntry("list", "d", 3);
    db.postListsQueries().deletePostListEntry("list", "a");
  });
  t.runUntil([&] { return seen.size() == 3; });
  // Reaching three values does not rule out a fourth still queued. Draining the loop first gives a
  // surplus read the chance to show up in the size check.
  settle();
  ASSERT_EQ(seen.size(), 3u) << "one transaction, one re-run";
  EXPECT_EQ(seen.back(), (std::vector<std::string>{"b", "c", "d"}));
}

TEST_F(QueryStreamTest, RollbackAndOtherTablesAreNotChanges) {
  startCollecting("list");
  // The exception abandons the transaction and still reaches the caller, so the insert must
  // neither persist nor wake the stream.
  EXPECT_THROW(db.transaction([&] {
    db.postListsQueries().insertOrReplacePostListEntry("list", "a", 0);
    throw std::runtime_error("abandon");
  }),
               std::runtime_error);
  // Uses the same list id on purpose: streams follow tables, not ids, and this write goes to the
  // comment lists.
  db.commentListsQueries().insertOrReplaceCommentListEntry("list", "c", 0);
  settle();
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(QueryStreamTest, CancelledCollectionStopsListening) {
  startCollecting("list");
  // The loop runs between the cancel and the write, so the collection has ended before the table
  // changes. The one value left is the read made on starting.
  collecting.cancel();
  settle();
  db.postListsQueries().insertOrReplacePostListEntry("list", "a", 0);
  settle();
  EXPECT_EQ(seen.size(), 1u);
}

}  // namespace
}  // namespace murra::database::test
