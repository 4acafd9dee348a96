// The comment jobs and the remote comment writer over a temporary database and a scripted
// service: what each job sends, what it stores once the service accepted, how it fails, and how
// pages are filed.
#include "SocialTestSupport.h"

#include <v2/comment/CommentApi.h>
#include <v2/comment/CommentMutationJobFactories.h>
#include <v2/comment/GetCommentsJobFactories.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

namespace CommentAction = action::CommentAction;
using models::LocalId;

// Each test has a factory turn an action into a job, runs it, and checks the stored rows and the
// requests the scripted client recorded. Answers are set on the client before the run that uses
// them. Rows have a local and a remote id, such as p and r-p: actions name the local one and
// requests carry the remote one, so a job has to translate between them. Page jobs also remember a
// cursor from one run to the next, which makes the order of first and following pages matter.
const action::ActionStatus kCommentJobDone = action::ActionStatusSucceeded{};

// The factories share one api and one set of stores, so a row written by one job is seen by the
// next. The helpers read the database anew on each call and hold no copies.
class CommentJobTest : public SocialDatabaseTest {
 protected:
  std::shared_ptr<comment::CommentApiImpl> api = std::make_shared<comment::CommentApiImpl>("http://h/social", client);
  comment::CreateCommentActionJobFactory create{api, comments, posts, profiles};
  comment::DeleteCommentActionJobFactory remove{api, comments, posts};
  comment::UpdateCommentActionJobFactory update{api, comments, posts, profiles};
  comment::LikeUnlikeCommentActionJobFactory likes{api, comments};
  comment::GetCommentsForPostActionJobFactory rootPages{api, comments, posts, commentWriter};
  comment::GetCommentsForParentIdActionJobFactory replyPages{api, comments, posts, commentWriter};

  // Gives the tests a post p with a count of 4 and a root comment x. The count is set by hand and
  // does not match the single stored comment, so tests can tell a changed count from a recounted
  // one.
  void SetUp() override {
    storePost("p", 4);
    comments->insertComment(LocalId{"p"}, rawComment("x", "p"));
  }
  // Reads through the optional without a check, so the post must exist. The helper below has the
  // same rule for comments; use readComment itself when a row may be missing.
  std::int32_t nbComments() { return posts->readPost(LocalId{"p"})->nbComments; }
  comment::RawComment stored(const std::string& id) { return *comments->readComment(LocalId{id}); }
  std::vector<std::string> rootIds() { return values(comments->readCommentIds(LocalId{"p"})); }
};

TEST_F(CommentJobTest, AReplyRaisesItsParentsCountAndThePostsAndComesFirst) {
  // Put straight into the store, past the create job, so it is listed as a reply without being
  // counted on x. That is why two replies are listed below while the count is 1.
  comments->insertComment(LocalId{"p"}, rawComment("older", "p", "x"));
  storeProfile("t1", "remote-t1");
  client->answer(commentJson("new-remote", "r-p", std::string("r-x")));
  // The action brings the local id gen for the new comment, and the answer brings the remote id
  // new-remote. The stored row must carry both.
  const CommentAction::Create action(LocalId{"gen"}, LocalId{"p"}, "hello", {LocalId{"t1"}, LocalId{"t1"}},
                                     LocalId{"x"});
  EXPECT_EQ(run(create.invoke(action)()), kCommentJobDone);

  ASSERT_EQ(client->requests.size(), 1u);
  // The profile t1 is tagged twice but sent once, as its remote id. The stored comment keeps both
  // entries, as the last line of this test checks.
  EXPECT_EQ(client->requests[0].body, R"({"text":"hello","tagged_profiles":["remote-t1"],"parent_comment_id":"r-x"})");
  EXPECT_EQ(stored("x").countReply, 1);
  EXPECT_EQ(values(comments->readCommentIdsForParentComment(LocalId{"x"})), (std::vector<std::string>{"gen", "older"}));
  // The post had 4 and gains one: a reply counts for the post as well as for its parent.
  EXPECT_EQ(nbComments(), 5);
  const auto reply = stored("gen");
  EXPECT_EQ(reply.authorProfileId, LocalId{"my_profile_id"});
  EXPECT_EQ(reply.remoteCommentId, models::RemoteId{"new-remote"});
  EXPECT_EQ(values(reply.taggedProfilesIds), (std::vector<std::string>{"t1", "t1"}));
}

TEST_F(CommentJobTest, DeletingKeepsTheCommentInPlaceAndCountsStopAtZero) {
  comments->insertComment(LocalId{"p"}, rawComment("r", "p", "x"));
  auto post = *posts->readPost(LocalId{"p"});
  // Two deletions follow on a count of 1, so the second would take it to -1 if it did not stop at
  // 0.
  post.nbComments = 1;
  posts->writePost(post);
  for (const char* id : {"r", "x"})
    EXPECT_EQ(run(remove.invoke(CommentAction::Delete(LocalId{id}, LocalId{"p"}))()), kCommentJobDone);
  EXPECT_EQ(client->urls(), (std::vector<std::string>{"DELETE http://h/social/posts/r-p/comments/r-r",
                                                      "DELETE http://h/social/posts/r-p/comments/r-x"}));
  // The row is kept and its status changed. The root list still holds x after its deletion, so the
  // comment keeps its place.
  EXPECT_EQ(stored("r").status, "removed_by_user");
  EXPECT_EQ(stored("x").countReply, 0) << "a deleted reply leaves its parent's count";
  EXPECT_EQ(rootIds(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(nbComments(), 0);
}

TEST_F(CommentJobTest, LikesFollowTheServiceAnd409CountsAsDone) {
  struct Case {
    const char* name;
    bool like;
    bool storedLiked;
    std::optional<network::Status> answer;
    bool liked;
    std::int32_t nbLikes;
  };
  // The count starts at 3. A like takes it to 4 and an unlike to 2, but only when the stored flag
  // really changes; otherwise it stays 3. A conflict answer means the service already has the
  // wanted state, so the local row is brought to that state as if the call had been accepted.
  const std::vector<Case> cases = {
      {"like accepted", true, false, std::nullopt, true, 4},
      {"like answered 409", true, false, network::Status::CONFLICT, true, 4},
      {"like of a liked comment stays", true, true, std::nullopt, true, 3},
      {"unlike accepted", false, true, std::nullopt, false, 2},
      {"unlike of a comment not liked stays", false, false, network::Status::CONFLICT, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one row, so flag and count are set again before each job; otherwise a case
    // would start from the result of the one before.
    auto x = stored("x");
    x.liked = c.storedLiked;
    x.nbLikes = 3;
    comments->replaceComment(x.postId, x);
    if (c.answer) client->fail(*c.answer, "conflict", "already so");
    const auto job = c.like ? likes.invoke(CommentAction::Like(LocalId{"x"}))
                            : likes.invoke(CommentAction::Unlike(LocalId{"x"}));
    EXPECT_EQ(run(job()), kCommentJobDone);
    EXPECT_EQ(stored("x").liked, c.liked);
    EXPECT_EQ(stored("x").nbLikes, c.nbLikes);
  }
  // A liked comment with a count of 0 is inconsistent data: the unlike must clear the flag without
  // taking the count to -1.
  auto x = stored("x");
  x.liked = true;
  x.nbLikes = 0;
  comments->replaceComment(x.postId, x);
  EXPECT_EQ(run(likes.invoke(CommentAction::Unlike(LocalId{"x"}))()), kCommentJobDone);
  EXPECT_EQ(stored("x").nbLikes, 0);
}

TEST_F(CommentJobTest, AnUpdateStoresTheTextTheServiceKept) {
  auto x = stored("x");
  x.updatedAt = 77;
  comments->replaceComment(x.postId, x);
  // The answer differs from both the sent text and the stored time, which shows where each value
  // comes from: the content is taken from the answer, while updatedAt stays at the local 77 and
  // does not become 999.
  auto answer = commentJson("r-x", "r-p");
  answer["content"] = "kept by the service";
  answer["updated_at"] = 999;
  client->answer(answer);
  EXPECT_EQ(run(update.invoke(CommentAction::Update(LocalId{"x"}, "sent text", {}))()), kCommentJobDone);
  EXPECT_EQ(stored("x").content, "kept by the service");
  EXPECT_EQ(stored("x").updatedAt, 77);
}

TEST_F(CommentJobTest, MissingRecordsAndErrorAnswersFailWithoutWriting) {
  struct Case {
    const char* name;
    // The jobs are made while the table is built and run in the loop below. A missing record shows
    // as the result of the run, not as an error from invoke.
    action::ActionJob job;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"create on an unknown post",
       create.invoke(CommentAction::Create(LocalId{"g"}, LocalId{"nope"}, "t", {}, std::nullopt)),
       "No post known for local id LocalId(value=nope)"},
      {"reply to an unknown comment",
       create.invoke(CommentAction::Create(LocalId{"g"}, LocalId{"p"}, "t", {}, LocalId{"nope"})),
       "No parent comment id found for action.parentCommentId LocalId(value=nope)"},
      {"tagging an unknown profile", update.invoke(CommentAction::Update(LocalId{"x"}, "t", {LocalId{"ghost"}})),
       "No profile found for local id LocalId(value=ghost)"},
      {"deleting an unknown comment", remove.invoke(CommentAction::Delete(LocalId{"nope"}, LocalId{"p"})),
       "No comment known for local id LocalId(value=nope)"},
      {"liking an unknown comment", likes.invoke(CommentAction::Like(LocalId{"nope"})),
       "No comment known for local id LocalId(value=nope)"},
      {"replies of an unknown comment", replyPages.invoke(LocalId{"nope"}, 20, false),
       "No comment known for local id LocalId(value=nope)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(action::toString(run(c.job())), "Failed(error=" + c.message + ")");
  }
  // Ids are looked up before anything is sent, so these failures must leave the service untouched.
  EXPECT_TRUE(client->requests.empty());

  client->fail(network::Status::FORBIDDEN, "forbidden", "not yours");
  // The status is kept: the error is a reference into it.
  const auto forbidden = run(remove.invoke(CommentAction::Delete(LocalId{"x"}, LocalId{"p"}))());
  const auto& error = networkErrorOf(forbidden);
  EXPECT_EQ(error.httpCode(), 403);
  // The refused deletion changed neither the status nor the post's count of 4, so local writes
  // wait for the service to accept.
  EXPECT_EQ(stored("x").status, "published");
  EXPECT_EQ(nbComments(), 4);

  // Success with no body gives the job no remote comment to store. It must end as a network error
  // with code -1 and leave no row for g.
  client->answer("", network::Status::SUCCESS);  // a success without the created comment
  EXPECT_EQ(
      networkErrorOf(run(create.invoke(CommentAction::Create(LocalId{"g"}, LocalId{"p"}, "t", {}, std::nullopt))()))
          .httpCode(),
      -1);
  EXPECT_FALSE(comments->readComment(LocalId{"g"}));
}

TEST_F(CommentJobTest, PagingFollowsTheCursorAndRestartsWithoutIt) {
  // The last argument of invoke chooses the page: false asks for the first one, true goes on from
  // the stored cursor. The space and the & in this cursor must come back encoded, as
  // cur%20sor%262.
  client->answer(socialPage({commentJson("c1", "r-p")}, "cur sor&2"));
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, false)()), kCommentJobDone);
  client->answer(socialPage({commentJson("c2", "r-p")}, ""));  // the last page
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, true)()), kCommentJobDone);
  // The empty cursor from the page before ends the list, so this run succeeds without a request.
  // Four runs therefore leave three urls.
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, true)()), kCommentJobDone) << "after the last page: no request";
  client->answer(socialPage({commentJson("c1", "r-p")}, "again"));
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, false)()), kCommentJobDone);
  EXPECT_EQ(client->urls(),
            (std::vector<std::string>{"GET http://h/social/posts/r-p/comments?size=1",
                                      "GET http://h/social/posts/r-p/comments?size=1&page_cursor=cur%20sor%262",
                                      "GET http://h/social/posts/r-p/comments?size=1"}));
  EXPECT_EQ(rootIds().size(), 1u) << "the first page replaced the list";
}

TEST_F(CommentJobTest, AFailedPageKeepsTheCursorAndWhatWasStoredBeforeItsFailingStep) {
  client->answer(socialPage({commentJson("c1", "r-p")}, "page-2"));
  ASSERT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, false)()), kCommentJobDone);
  const auto before = rootIds();

  // The answer has a cursor but no data, so the job fails and page-9 must not replace page-2.
  client->answer(R"({"next_page_cursor":"page-9","total":3})");  // no "data"
  EXPECT_EQ(action::toString(run(rootPages.invoke(LocalId{"p"}, 1, true)())),
            "Failed(error=Success response but null data.)");
  // A page whose tagged id has no profile object cannot be filed: its comment rows and lists stay
  // as they were, while the profiles stored before that step stay stored.
  auto orphan = commentJson("c9", "r-p");
  orphan["tagged_profiles_ids"] = {"nobody"};
  auto author = profileJson("writer-8");
  auto early = commentJson("c8", "r-p");
  // A writer of its own for the good comment, so that the stored profile below can only have come
  // from this page.
  early["author"] = author;
  client->answer(socialPage({early, orphan}, "page-3"));
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, true)()).index(), 3u);
  // The good comment c8 is missing as well: comments of a page are filed together or not at all.
  EXPECT_FALSE(comments->readCommentFromRemoteId(models::RemoteId{"c8"}));
  EXPECT_EQ(rootIds(), before);
  EXPECT_TRUE(profiles->readProfileForRemoteId(models::RemoteId{"writer-8"})) << "written before the failing step";

  // The cursor moved only with a stored page.
  client->answer(socialPage({}, ""));
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, true)()), kCommentJobDone);
  // Still page-2, so neither page-9 from the answer without data nor page-3 from the page that
  // could not be filed was kept.
  EXPECT_EQ(client->requests.back().url, "http://h/social/posts/r-p/comments?size=1&page_cursor=page-2");

  // A first page removes the cursor before it asks: failed, it leaves none.
  client->answer(socialPage({commentJson("c1", "r-p")}, "page-2"));
  ASSERT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, false)()), kCommentJobDone);
  client->fail(network::Status::INTERNAL_SERVER_ERROR, "server", "boom");
  EXPECT_EQ(networkErrorOf(run(rootPages.invoke(LocalId{"p"}, 1, false)())).httpCode(), 500);
  // The count is taken after the failed first page. The next run must not raise it, which shows
  // that the old page-2 cursor is gone too.
  const auto asked = client->requests.size();
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 1, true)()), kCommentJobDone);
  EXPECT_EQ(client->requests.size(), asked) << "no cursor: nothing more is asked";
}

TEST_F(CommentJobTest, RepliesAreFiledUnderTheirParentWhereverItIs) {
  // r1 replies to c1, earlier in the page; r2 to c2, later in the page; r3 to c3, not known yet.
  client->answer(socialPage({commentJson("c1", "r-p"), commentJson("r1", "r-p", std::string("c1")),
                             commentJson("r2", "r-p", std::string("c2")), commentJson("c2", "r-p"),
                             commentJson("r3", "r-p", std::string("c3"))},
                            ""));
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 20, false)()), kCommentJobDone);
  // Page comments get local ids the test does not know, so it finds them by remote id. The lambda
  // needs the comment to be stored, as it reads through the optional.
  auto localOf = [&](const char* remote) {
    return comments->readCommentFromRemoteId(models::RemoteId{remote})->commentId;
  };
  EXPECT_EQ(values(comments->readCommentIdsForParentComment(localOf("c1"))),
            (std::vector<std::string>{localOf("r1").value}));
  // c2 stands after its reply in the page, so filing must not depend on parents coming first.
  EXPECT_EQ(values(comments->readCommentIdsForParentComment(localOf("c2"))),
            (std::vector<std::string>{localOf("r2").value}));
  const auto placeholder = *comments->readCommentFromRemoteId(models::RemoteId{"c3"});
  EXPECT_EQ(placeholder.authorProfileId, LocalId{"invalid_local_id"});
  EXPECT_EQ(values(comments->readCommentIdsForParentComment(placeholder.commentId)),
            (std::vector<std::string>{localOf("r3").value}));

  // The real parent arrives later and fills the placeholder's row.
  client->answer(socialPage({commentJson("c3", "r-p")}, ""));
  EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 20, false)()), kCommentJobDone);
  // The local id must not change when the real c3 arrives: r3 is filed under it, and a new id
  // would cut the reply off from its parent.
  EXPECT_EQ(localOf("c3"), placeholder.commentId);
  EXPECT_EQ(stored(placeholder.commentId.value).content, "text c3");
}

TEST_F(CommentJobTest, APageRaisesThePostsCountToItsSizeOnly) {
  // The page has three comments. A stored count of 1 is too low and rises to 3, while 50 stays,
  // since a page may be just a part of the comments. Inside this loop the name stored is the
  // number from the pair and hides the fixture's helper.
  for (auto [stored, expected] : std::vector<std::pair<int, int>>{{1, 3}, {50, 50}}) {
    auto post = *posts->readPost(LocalId{"p"});
    post.nbComments = stored;
    posts->writePost(post);
    client->answer(socialPage({commentJson("a", "r-p"), commentJson("b", "r-p"), commentJson("c", "r-p")}, ""));
    EXPECT_EQ(run(rootPages.invoke(LocalId{"p"}, 20, false)()), kCommentJobDone);
    EXPECT_EQ(nbComments(), expected);
  }
}

}  // namespace
}  // namespace murra::v2::test
