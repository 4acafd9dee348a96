// The activity jobs: a fetched page (one transaction, related entities written once, the cursor
// kept only after the write) and marking as read.
#include "SocialTestSupport.h"

#include <v2/activity/ActivitiesAction.h>
#include <v2/activity/ActivitiesApi.h>
#include <v2/activity/ActivitiesJobFactories.h>
#include <v2/post/RemotePostWriter.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using models::LocalId;
namespace ActivitiesAction = action::ActivitiesAction;

// The status expected from a job that worked; statuses compare by value, so one constant serves
// all tests.
const action::ActionStatus kActivityJobDone = action::ActionStatusSucceeded{};

// Builds one activity as the service would send it. Passing nullptr for a related entity writes a
// JSON null, meaning the activity has none.
nlohmann::ordered_json activityJson(const std::string& id, nlohmann::ordered_json post, nlohmann::ordered_json comment,
                                    nlohmann::ordered_json profile, std::int64_t createdAt = 10) {
  return {{"activity_id", id},          {"profile_id", "someone"}, {"key", "comment_reply"},
          {"is_read", false},           {"related_post", post},    {"related_comment", comment},
          {"related_profile", profile}, {"created_at", createdAt}};
}

// The factories take the API and the post writer as arguments, so those two must be declared
// before them.
class ActivityJobTest : public SocialDatabaseTest {
 protected:
  std::shared_ptr<activities::ActivitiesApiImpl> api = std::make_shared<activities::ActivitiesApiImpl>(
      "http://h/social", client);
  std::shared_ptr<post::RemotePostWriter> postWriter = makeRemotePostWriter();
  activities::GetActivitiesJobFactory fetch{api,        activityStore, comments,      commentWriter,
                                            postWriter, posts,         profileWriter, uuids};
  activities::MarkAsReadActivitiesJobFactory mark{api, activityStore};

  std::vector<std::string> storedIds() { return values(activityStore->readActivityIds()); }
  // Counts the table's rows directly, so a duplicate row shows up even if lookups by id would hide
  // it.
  std::int64_t postRows() {
    std::int64_t n = 0;
    db.driver().select({"test", "count", "SELECT COUNT(*) FROM storedPost", nullptr},
                       [&](const platform::sql::Row& row) { n = row.get<std::int64_t>(0); });
    return n;
  }
};

TEST_F(ActivityJobTest, APageStoresRelatedEntitiesOnceAndItsActivities) {
  storePost("stored", 0);  // r-stored: a post known from before
  // Both a1 and a2 carry this same post, which is what makes a second write possible.
  const auto post = socialPostJson("rp1");
  // Three situations for a comment's post: c1 belongs to the post in the page, c2 to one only
  // known from before, and c3 to one never seen. Only the first can be linked.
  client->answer(socialPage({activityJson("a1", post, commentJson("c1", "rp1"), profileJson("u1"), 30),
                             activityJson("a2", post, commentJson("c2", "r-stored"), nullptr, 20),
                             activityJson("a3", nullptr, commentJson("c3", "unknown-post"), nullptr, 10)},
                            "next 1&2"));
  // The second argument is false for a first page and true for the page after the kept cursor. The
  // call returns a job, which the extra parentheses start.
  EXPECT_EQ(run(fetch.getActivities(20, false)()), kActivityJobDone);
  EXPECT_EQ(client->urls(), (std::vector<std::string>{"GET http://h/social/me/activities?size=20"}));
  // One row was stored before the fetch and one came with the page.
  EXPECT_EQ(postRows(), 2) << "one post row for the page's post, written once";

  const auto a1 = *activityStore->readActivityFromRemoteId(models::RemoteId{"a1"});
  const auto a2 = *activityStore->readActivityFromRemoteId(models::RemoteId{"a2"});
  EXPECT_EQ(a1.relatedPostId, a2.relatedPostId);
  // The owner is the local profile, not the "someone" in the service's answer.
  EXPECT_EQ(a1.profileId, LocalId{"my_profile_id"});
  ASSERT_TRUE(a1.relatedProfileId);
  EXPECT_EQ(profiles->readProfile(*a1.relatedProfileId)->remoteProfileId, models::RemoteId{"u1"});
  EXPECT_EQ(comments->readComment(*a1.relatedCommentId)->postId, *a1.relatedPostId);
  EXPECT_EQ(comments->readComment(*a2.relatedCommentId)->postId, LocalId{"invalid_local_id"})
      << "a post stored before but not among the page's posts is not looked up";
  const auto a3 = *activityStore->readActivityFromRemoteId(models::RemoteId{"a3"});
  EXPECT_EQ(comments->readComment(*a3.relatedCommentId)->postId, LocalId{"invalid_local_id"});
  EXPECT_FALSE(a3.relatedPostId);

  // The next page follows the encoded cursor; a known activity keeps its local id.
  client->answer(socialPage({activityJson("a1", nullptr, nullptr, nullptr, 30)}, ""));
  EXPECT_EQ(run(fetch.getActivities(20, true)()), kActivityJobDone);
  // The cursor "next 1&2" must be encoded: a bare "&" would end the parameter and cut the cursor
  // short. The space becomes %20 and the "&" becomes %26.
  EXPECT_EQ(client->requests.back().url, "http://h/social/me/activities?size=20&page_cursor=next%201%262");
  EXPECT_EQ(activityStore->readActivityFromRemoteId(models::RemoteId{"a1"})->localId, a1.localId);
  // The second page came with an empty cursor, which marks the end. Asking again succeeds without
  // contacting the service, so the count stays at 2.
  EXPECT_EQ(run(fetch.getActivities(20, true)()), kActivityJobDone);
  EXPECT_EQ(client->requests.size(), 2u) << "no request after the last page";
}

// The valid activity stands before the broken one, so the empty store shows that no entry is
// written until the whole answer has been read.
TEST_F(ActivityJobTest, AMalformedActivityFailsTheAnswerAndNothingIsStored) {
  auto bad = activityJson("bad", nullptr, nullptr, nullptr);
  bad.erase("is_read");
  client->answer(socialPage({activityJson("good", nullptr, nullptr, nullptr), bad}, ""));
  const auto status = run(fetch.getActivities(20, false)());
  ASSERT_TRUE(std::holds_alternative<action::ActionStatusFailed>(status)) << action::toString(status);
  EXPECT_EQ(storedIds().size(), 0u);
  EXPECT_FALSE(activityStore->readActivityFromRemoteId(models::RemoteId{"good"}));
}

TEST_F(ActivityJobTest, APageFailingMidWayKeepsWhatWasWrittenBeforeAndTheCursor) {
  // Leaves one activity and "cursor-1" behind, the state the failing page must not change.
  client->answer(socialPage({activityJson("a0", nullptr, nullptr, nullptr)}, "cursor-1"));
  ASSERT_EQ(run(fetch.getActivities(20, false)()), kActivityJobDone);

  // The activity store refuses the page's last write, after its profile, post and comment went in.
  struct FailingWrites final : core::RepositoryConditioner {
    void conditionRead(const core::Repository&) override {}
    // Only writes throw. Reads go through, so the job can still look up what is stored while it
    // handles the page.
    void conditionWrite(const core::Repository&) override { throw std::runtime_error("disk full"); }
  };
  // Installed on the activity store alone; the stores for profiles, posts and comments keep
  // working.
  activityStore->repositoryDevTool()->installRepositoryConditioner(std::make_shared<FailingWrites>());
  client->answer(
      socialPage({activityJson("a1", socialPostJson("rp9"), commentJson("c1", "rp9"), profileJson("u1"))}, "cursor-2"));
  EXPECT_EQ(action::toString(run(fetch.getActivities(20, true)())), "Failed(error=disk full)");
  // The refusal has to be lifted again, or the later pages in this test would fail for the same
  // reason.
  activityStore->repositoryDevTool()->installRepositoryConditioner(std::make_shared<core::RepositoryConditionerNoOp>());
  // Each write is its own: the profile, post and comment written before the failing activities
  // write stay; the activities and the cursor do not move.
  EXPECT_EQ(storedIds().size(), 1u);
  EXPECT_EQ(postRows(), 1);
  EXPECT_TRUE(comments->readCommentFromRemoteId(models::RemoteId{"c1"}));
  EXPECT_TRUE(profiles->readProfileForRemoteId(models::RemoteId{"u1"}));

  client->answer(socialPage({}, ""));
  EXPECT_EQ(run(fetch.getActivities(20, true)()), kActivityJobDone);
  // The request carries "cursor-1", so "cursor-2" from the failed page was not kept.
  EXPECT_EQ(client->requests.back().url, "http://h/social/me/activities?size=20&page_cursor=cursor-1");

  // A first page forgets the cursor before it asks: failed, it leaves none.
  client->answer(socialPage({}, "cursor-3"));
  // Succeeds and leaves "cursor-3", so there is a cursor for the failing first page below to
  // forget.
  ASSERT_EQ(run(fetch.getActivities(20, false)()), kActivityJobDone);
  client->fail(network::Status::INTERNAL_SERVER_ERROR, "internal", "down");
  EXPECT_EQ(networkErrorOf(run(fetch.getActivities(20, false)())).httpCode(), 500);
  const auto asked = client->requests.size();
  // With no cursor left, asking for the next page ends as done without a request. Had "cursor-3"
  // survived, the count would have grown by one.
  EXPECT_EQ(run(fetch.getActivities(20, true)()), kActivityJobDone);
  EXPECT_EQ(client->requests.size(), asked);
}

// The local flag follows the service: refused, the activity stays unread; accepted, it becomes
// read.
TEST_F(ActivityJobTest, MarkingAsReadWritesOnlyAfterTheServiceAccepted) {
  activityStore->writeActivity(rawActivity("a", 1));
  client->fail(network::Status::NOT_FOUND, "not_found", "gone");
  EXPECT_EQ(networkErrorOf(run(mark.invoke(ActivitiesAction::MarkAsRead(LocalId{"a"}))())).httpCode(), 404);
  EXPECT_FALSE(activityStore->readActivity(LocalId{"a"})->isRead);
  // The failure set above served one request, so the same action now gets through.
  EXPECT_EQ(run(mark.invoke(ActivitiesAction::MarkAsRead(LocalId{"a"}))()), kActivityJobDone);
  EXPECT_TRUE(activityStore->readActivity(LocalId{"a"})->isRead);
  // The action names the local id "a", while the URL uses the remote id "r-a" stored with the
  // activity.
  EXPECT_EQ(client->urls().back(), "POST http://h/social/activities/r-a/read");
  // An id that is not stored has no remote id to send, so the job fails before any request and the
  // count stays at the two made above.
  EXPECT_EQ(action::toString(run(mark.invoke(ActivitiesAction::MarkAsRead(LocalId{"nope"}))())),
            "Failed(error=No Activity known for local id LocalId(value=nope))");
  EXPECT_EQ(client->requests.size(), 2u);
}

}  // namespace
}  // namespace murra::v2::test
