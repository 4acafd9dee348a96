// The community posts service: feeds and paging over the sample posts, and each user's likes and
// bookmarks, behind the account service's bearer tokens.
#include "ServicesFixture.h"

#include <Services/CommunityModule.h>
#include <Services/CommunityState.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotwell::services::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// Four posts; "data" members deliberately out of alphabetical order, since the app keeps them as
// received.
constexpr const char* kManifest = R"({
  "posts_folder": "posts",
  "post_ids": ["p1", "p2", "p3", "p4", "missing"],
  "shortlist_post_ids": ["p3", "p1", "p2", "missing"],
  "daily_months": {"2026-11": ["p1"], "2026-12": ["p2", "p4"]},
  "categories": {"cats": ["p1", "p2", "p3"], "dogs": ["p4"]}
})";

// Pastes its arguments into the JSON text without escaping, so id, title and type must hold no
// quotes or backslashes. The post's author is fixed as "studio", so no user signed up in these
// tests owns a sample post. created is in milliseconds.
std::string postFile(const std::string& id, const std::string& title, const std::string& type, long long created,
                     int likes) {
  // liked, bookmarked and reported are stored as false and nb_likes as a starting number. What a
  // user sees is worked out on top of these: a post written with 5 likes shows 6 after one user
  // likes it.
  return R"({"post_id":")" + id + R"(","status":"published","type":")" + type + R"(","data":{"title":")" + title +
         R"(","colors":{"1":"#FFFFFF"},"a":1},"created_at":)" + std::to_string(created) +
         R"(,"updated_at":1,"reported":false,"liked":false,"bookmarked":false,"nb_likes":)" + std::to_string(likes) +
         R"(,"nb_comments":0,"nb_forked":0,"author":{"profile_id":"studio","username":"studio"}})";
}

// Each test gets its own content folder, server and signed-up user, since the framework builds a
// new fixture object for every test. Requests made through call() act as that user unless a test
// hands over another token.
class CommunityServiceTest : public ServicesFixture {
 protected:
  // The content is written before the base SetUp runs, and the sign-up comes after it because
  // registering needs a server that answers. "missing" from the manifest gets no file at all,
  // while p4 gets one that does not parse: two different ways for a listed post to be unavailable.
  void SetUp() override {
    writeFile(contentDir() / "manifest.json", kManifest);
    writeFile(contentDir() / "posts" / "p1.json", postFile("p1", "Red Cat", "pixel_drawing", 1'000'000, 5));
    writeFile(contentDir() / "posts" / "p2.json", postFile("p2", "Blue cat nap", "pixel_drawing", 3'000'000, 50));
    writeFile(contentDir() / "posts" / "p3.json", postFile("p3", "Sun", "book", 2'000'000, 7));
    // Cut off on purpose. Feeds that list p4 must still answer 200 and simply leave it out.
    writeFile(contentDir() / "posts" / "p4.json", "{not json");
    ServicesFixture::SetUp();
    token_ = signUp();
  }

  // Every call makes a separate user, even though the installation_id is the same each time; the
  // tests with two users depend on that. A failed registration is reported with EXPECT, since
  // ASSERT cannot be used in a function that returns a value, and then yields an empty token or a
  // JSON exception.
  std::string signUp() {
    const HttpReply reply = client().postJson("/account/anonymous/register",
                                              R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":"i"})");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json().value("access_token", "");
  }

  // An empty token stands for the fixture's user, so this helper cannot send a request without an
  // Authorization header; tests of that case use client() directly. The target goes out as given,
  // so callers percent-encode query values themselves.
  HttpReply call(const std::string& method, const std::string& target, const std::string& token = "",
                 const std::string& body = "") {
    HeaderList headers{{"Authorization", "Bearer " + (token.empty() ? token_ : token)}};
    // Requests without a body, such as likes and bookmarks, carry no content type.
    if (!body.empty()) headers.emplace_back("Content-Type", "application/json");
    return client().send(method, target, headers, body);
  }

  // Takes the bare array of posts, so paged replies are passed as their "data" member. Order is
  // kept, and a post without post_id shows up as an empty string rather than being dropped, which
  // makes the comparison fail.
  static std::vector<std::string> idsOf(const json& posts) {
    std::vector<std::string> ids;
    for (const auto& post : posts) ids.push_back(post.value("post_id", ""));
    return ids;
  }

  // Bearer token of the user signed up in SetUp, and the one call() falls back to.
  std::string token_;
};

TEST_F(CommunityServiceTest, EveryPagingRouteEndsWithTheEmptyCursor) {
  // The app's page decoders fail on a missing or null cursor, so the last page of every route
  // carries "" (and a "data" array and a "total"), whether the list is empty or not.
  ASSERT_EQ(
      call("POST", "/social/posts/p1/comments", "", R"({"text":"Hi","tagged_profiles":[],"parent_comment_id":null})")
          .status,
      200);
  // The like comes from a second user. Together with the comment above, it gives the likes and
  // comments routes one entry each, while routes such as following stay empty, so both kinds of
  // last page are covered.
  ASSERT_EQ(call("POST", "/social/posts/p1/likes", signUp()).status, 204);
  // 100 is the largest size the service accepts, and the sample data is far smaller, so the first
  // page of each route is also its last.
  const char* routes[] = {
      "/social/profiles/me/posts?size=100",
      "/social/bookmarks/posts?size=100",
      "/recommendation/posts/for-you?size=100",
      "/recommendation/posts/daily?size=100",
      "/recommendation/posts/following?size=100",
      "/recommendation/posts/recent?size=100",
      "/recommendation/posts/most-liked?size=100",
      "/recommendation/posts/might-like?size=100",
      "/recommendation/posts/search?q=cat&size=100",
      "/recommendation/categories/cats/browse?size=100",
      "/recommendation/posts/p1/similar?size=100",
      "/projects?size=100",
      "/social/profiles/me/followers?size=100",
      "/social/profiles/me/follows?size=100",
      "/social/posts/p1/likes?size=100",
      "/social/profiles?query=a&size=100",
      "/recommendation/profiles/top?size=100",
      "/social/posts/p1/comments?size=100",
      "/social/me/activities?size=100",
  };
  for (const char* route : routes) {
    SCOPED_TRACE(route);
    const HttpReply reply = call("GET", route);
    ASSERT_EQ(reply.status, 200) << reply.body;
    const json page = reply.json();
    // page is const, and reading an absent key from a const json object is undefined behaviour, so
    // the cursor's presence is asserted before it is read.
    ASSERT_TRUE(page.contains("next_page_cursor"));
    // A null cursor fails here too, because JSON null does not equal an empty string.
    EXPECT_EQ(page["next_page_cursor"], "");
    EXPECT_TRUE(page["data"].is_array());
    EXPECT_TRUE(page["total"].is_number_integer());
  }
}

TEST_F(CommunityServiceTest, FeedsPageThroughTheirPostsWithAnOpaqueCursor) {
  // The shortlist is p3, p1, p2, missing. Two posts fill the first page, and the total is 3
  // because the id without a file is not counted.
  const HttpReply first = call("GET", "/recommendation/posts/for-you?size=2");
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_THAT(idsOf(first.json()["data"]), ElementsAre("p3", "p1"));
  EXPECT_EQ(first.json()["total"], 3);
  const std::string cursor = first.json()["next_page_cursor"];
  ASSERT_FALSE(cursor.empty());

  // The cursor goes into the query unescaped, so it must consist of characters that are legal
  // there. The added nb_comments shows that a cursor stays usable when other parameters differ
  // from the request that produced it.
  const HttpReply second = call("GET", "/recommendation/posts/for-you?size=2&page_cursor=" + cursor + "&nb_comments=0");
  ASSERT_EQ(second.status, 200) << second.body;
  EXPECT_THAT(idsOf(second.json()["data"]), ElementsAre("p2"));
  EXPECT_EQ(second.json()["next_page_cursor"], "") << "the last page ends the feed";

  // ids is the exact expected order, not just the set of posts.
  struct Case {
    const char* target;
    std::vector<std::string> ids;
  };
  // recent sorts by created_at and most-liked by 50, 7 and 5 likes. from is in seconds: 2500 means
  // 2,500,000 ms, which shuts out p2 at 3,000,000, while the one-day window before it still holds
  // p3 and p1. The search "CAT " ignores case but keeps its trailing space, so it matches "Blue
  // cat nap" and not "Red Cat", where nothing follows the word. The only book is titled "Sun", so
  // cat with post_type=book finds nothing. p1 is left out of its own similar posts.
  const Case feeds[] = {
      {"/recommendation/posts/daily?size=10", {"p2", "p1"}},  // newest month first; p4 is malformed
      {"/recommendation/posts/recent?size=10", {"p2", "p3", "p1"}},
      {"/recommendation/posts/most-liked?size=10", {"p2", "p3", "p1"}},
      {"/recommendation/posts/most-liked?size=10&last_days=1&from=2500", {"p3", "p1"}},
      {"/recommendation/posts/following?size=10", {}},
      {"/recommendation/categories/cats/browse?size=10", {"p1", "p2", "p3"}},
      {"/recommendation/posts/search?q=CAT%20&size=10", {"p2"}},
      {"/recommendation/posts/search?q=cat&post_type=book&size=10", {}},
      {"/recommendation/posts/p1/similar?size=10", {"p2", "p3"}},
      {"/social/profiles/studio/posts?size=10", {"p1", "p2", "p3"}},
      {"/social/profiles/me/posts?size=10", {}},
  };
  for (const Case& c : feeds) {
    const HttpReply reply = call("GET", c.target);
    // The status is asserted before the ids are read, since an error body carries no list of posts
    // to compare.
    ASSERT_EQ(reply.status, 200) << c.target << ": " << reply.body;
    EXPECT_EQ(idsOf(reply.json()["data"]), c.ids) << c.target;
  }
  // This route answers with a bare array instead of a page, so there is no "data" member or
  // cursor, and no size is needed. The post being played is not in its own list.
  const HttpReply playList = call("GET", "/recommendation/posts/p1/post-play?nb_comments=0");
  ASSERT_EQ(playList.status, 200);
  EXPECT_THAT(idsOf(playList.json()), ElementsAre("p2", "p3"));
}

TEST_F(CommunityServiceTest, PostsKeepTheirMembersInTheOrderOfTheirFile) {
  // Looking posts up by id keeps the order asked for and skips unknown ids without failing the
  // request.
  const HttpReply reply = call("POST", "/social/posts", "", R"({"ids":["p2","unknown","p1"],"nb_comments":0})");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_THAT(idsOf(reply.json()), ElementsAre("p2", "p1"));
  // Compared as raw text because nlohmann::json sorts object members by key: once parsed, "a"
  // would come before "colors" and "title" and the received order would be lost.
  EXPECT_THAT(reply.body, ::testing::HasSubstr(R"("data":{"title":"Blue cat nap","colors":{"1":"#FFFFFF"},"a":1})"));
  EXPECT_LT(reply.body.find("\"post_id\""), reply.body.find("\"status\""));
}

TEST_F(CommunityServiceTest, RefusalsNameTheProblemInTheCommunityErrorBody) {
  struct Case {
    const char* method;
    std::string target;
    std::string token;
    int status;
  };
  // size is required, must be from 1 to 100, and must be a number as a whole, so "2x" is refused
  // rather than read as 2. A cursor the service cannot use gives 400 instead of restarting the
  // feed. Deleting p1 gives 403 and not 404, because the post exists but belongs to studio.
  const Case cases[] = {
      {"GET", "/recommendation/posts/for-you?size=2", "not-a-token", 401},
      {"GET", "/recommendation/posts/for-you", "", 400},
      {"GET", "/recommendation/posts/for-you?size=0", "", 400},
      {"GET", "/recommendation/posts/for-you?size=101", "", 400},
      {"GET", "/recommendation/posts/for-you?size=2x", "", 400},
      {"GET", "/recommendation/posts/for-you?size=2&page_cursor=o99", "", 400},
      {"GET", "/recommendation/posts/for-you?size=2&page_cursor=%2F%26", "", 400},
      {"GET", "/recommendation/categories/birds/browse?size=2", "", 404},
      {"GET", "/recommendation/posts/nope/might-like", "", 404},
      {"POST", "/social/posts/nope/likes", "", 404},
      {"DELETE", "/social/posts/p1", "", 403},
  };
  for (const Case& c : cases) {
    const HttpReply reply = call(c.method, c.target, c.token);
    EXPECT_EQ(reply.status, c.status) << c.target << ": " << reply.body;
    // With exceptions turned off, a body that is not JSON becomes a discarded value whose
    // contains() is false. The check below then fails with the target named, instead of the test
    // ending in a parse exception.
    const json body = json::parse(reply.body, nullptr, false);
    EXPECT_TRUE(body.contains("message") && body.contains("kind")) << c.target << ": " << reply.body;
  }
  EXPECT_EQ(client().get("/recommendation/posts/for-you?size=2").status, 401) << "no token at all";
  // ids must be an array, even for a single post.
  EXPECT_EQ(call("POST", "/social/posts", "", R"({"ids":"p1"})").status, 400);
}

TEST_F(CommunityServiceTest, LikesAndBookmarksAreEachUsersOwnAndConflictWhenAlreadySo) {
  // Setting a like or bookmark that is already set, or removing one that is not, is a 409 and
  // changes nothing.
  EXPECT_EQ(call("POST", "/social/posts/p1/likes").status, 204);
  EXPECT_EQ(call("POST", "/social/posts/p1/likes").status, 409);
  EXPECT_EQ(call("DELETE", "/social/bookmarks/posts/p1").status, 409) << "not bookmarked yet";
  // p3 is bookmarked before p1 so that the list further down, p1 then p3, proves that the newest
  // bookmark comes first.
  EXPECT_EQ(call("POST", "/social/bookmarks/posts/p3").status, 204);
  EXPECT_EQ(call("POST", "/social/bookmarks/posts/p1").status, 204);
  EXPECT_EQ(call("POST", "/social/bookmarks/posts/p1").status, 409);

  const json mine = call("POST", "/social/posts", "", R"({"ids":["p1"]})").json()[0];
  EXPECT_EQ(mine["liked"], true);
  EXPECT_EQ(mine["bookmarked"], true);
  // 5 likes from the post's file plus this user's own.
  EXPECT_EQ(mine["nb_likes"], 6);

  const std::string other = signUp();
  const json theirs = call("POST", "/social/posts", other, R"({"ids":["p1"]})").json()[0];
  EXPECT_EQ(theirs["liked"], false);
  EXPECT_EQ(theirs["bookmarked"], false);
  EXPECT_EQ(theirs["nb_likes"], 6) << "everyone's likes count";

  EXPECT_THAT(idsOf(call("GET", "/social/bookmarks/posts?size=10").json()["data"]), ElementsAre("p1", "p3"));
  EXPECT_THAT(idsOf(call("GET", "/social/bookmarks/posts?size=10&post_type=book").json()["data"]), ElementsAre("p3"));
  // The bookmarked posts are all by studio, so filtering on the user's own posts leaves nothing.
  EXPECT_THAT(idsOf(call("GET", "/social/bookmarks/posts?size=10&post_author=me").json()["data"]), ElementsAre());
  EXPECT_TRUE(call("GET", "/social/bookmarks/posts?size=10", other).json()["data"].empty());
  // p3 is bookmarked and still suggested, so a bookmark alone does not take a post out of this
  // feed; p1, which is also liked, is gone.
  EXPECT_THAT(idsOf(call("GET", "/recommendation/posts/might-like?size=10").json()["data"]), ElementsAre("p2", "p3"));

  // Everyone's likes are counted again from the store when the services start.
  EXPECT_EQ(call("POST", "/social/posts/p1/likes", other).status, 204);
  // The running server is destroyed, so the 7 can only come from disk: 5 in the post's file plus
  // two stored likes. Both users' tokens are used again afterwards, so sign-ins must outlast a
  // restart as well.
  server_.reset();
  startServer();
  EXPECT_EQ(call("POST", "/social/posts", other, R"({"ids":["p1"]})").json()[0]["nb_likes"], 7) << "after a restart";

  EXPECT_EQ(call("DELETE", "/social/posts/p1/likes").status, 204);
  // The refused second removal must not lower the count: it goes from 7 to 6, stays there, and
  // reaches the file's own 5 once the other user's like is gone.
  EXPECT_EQ(call("DELETE", "/social/posts/p1/likes").status, 409);
  EXPECT_EQ(call("POST", "/social/posts", other, R"({"ids":["p1"]})").json()[0]["nb_likes"], 6);
  EXPECT_EQ(call("DELETE", "/social/posts/p1/likes", other).status, 204);
  EXPECT_EQ(call("POST", "/social/posts", other, R"({"ids":["p1"]})").json()[0]["nb_likes"], 5);
}

TEST_F(CommunityServiceTest, CommentsRepliesAndLikesReachTheirAuthorsAsActivities) {
  const std::string other = signUp();
  const HttpReply created = call("POST", "/social/posts/p1/comments", "",
                                 R"({"text":"Lovely","tagged_profiles":[],"parent_comment_id":null})");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string mine = created.json()["post_comment_id"];
  EXPECT_EQ(created.body.find("{\"author\":"), 0u) << "members in the order the app's reader lists them";
  // Only presence is checked, because a member may be null: this comment has no parent.
  for (const char* key : {"content", "parent_post_comment_id", "created_at", "post_id", "profile_id", "status",
                          "tagged_profiles", "tagged_profiles_ids", "updated_at"}) {
    EXPECT_TRUE(created.json().contains(key)) << key;
  }

  // The reply is sent before the like on purpose, as the order of the activities checked below
  // depends on it.
  const HttpReply reply = call(
      "POST", "/social/posts/p1/comments", other,
      R"({"text":"Thanks & more","tagged_profiles":[],"parent_comment_id":")" + mine + R"("})");
  ASSERT_EQ(reply.status, 200) << reply.body;
  EXPECT_EQ(call("POST", "/social/comments/" + mine + "/likes", other).status, 204);
  EXPECT_EQ(call("POST", "/social/comments/" + mine + "/likes", other).status, 409);
  EXPECT_EQ(call("POST", "/social/posts/p2/comments", other,
                 R"({"text":"x","tagged_profiles":[],"parent_comment_id":")" + mine + R"("})")
                .status,
            404)
      << "a reply belongs to the parent's post";

  // Without comment_parent_id the route lists top-level comments only. The post now has two
  // comments, but the reply appears just as count_reply on its parent.
  const json roots = call("GET", "/social/posts/p1/comments?size=10").json();
  ASSERT_EQ(roots["data"].size(), 1u);
  EXPECT_EQ(roots["data"][0]["count_reply"], 1);
  EXPECT_EQ(roots["data"][0]["nb_likes"], 1);
  EXPECT_EQ(roots["data"][0]["liked"], false) << "liked by the other user, not by me";
  EXPECT_EQ(roots["next_page_cursor"], "") << "the last page's cursor is the empty text";
  // With comment_parent_id the same route lists the replies to that comment.
  const json replies = call("GET", "/social/posts/p1/comments?size=10&comment_parent_id=" + mine).json();
  ASSERT_EQ(replies["data"].size(), 1u);
  EXPECT_EQ(replies["data"][0]["content"], "Thanks & more");

  const json activities = call("GET", "/social/me/activities?size=10").json();
  ASSERT_EQ(activities["data"].size(), 2u);
  EXPECT_EQ(activities["data"][0]["key"], "comment_like") << "newest first";
  EXPECT_EQ(activities["data"][1]["key"], "comment_reply");
  EXPECT_EQ(activities["data"][1]["related_post"]["post_id"], "p1");
  // For a reply, related_comment is the reply itself and not the comment it answers, and
  // related_profile is the person who wrote it.
  EXPECT_EQ(activities["data"][1]["related_comment"]["content"], "Thanks & more");
  EXPECT_EQ(activities["data"][1]["related_profile"]["profile_id"], replies["data"][0]["profile_id"]);
  EXPECT_TRUE(call("GET", "/social/me/activities?size=10", other).json()["data"].empty())
      << "nothing of one's own doing";

  const std::string activity = activities["data"][1]["activity_id"];
  // Reading an activity keeps it in the list at the same place; only is_read changes.
  EXPECT_EQ(call("POST", "/social/activities/" + activity + "/read").status, 204);
  EXPECT_EQ(call("GET", "/social/me/activities?size=10").json()["data"][1]["is_read"], true);
  EXPECT_EQ(call("POST", "/social/activities/" + activity + "/read", other).status, 404) << "another user's activity";

  // Editing is the author's alone. The profiles sent as tagged_profiles come back as plain ids in
  // tagged_profiles_ids.
  const std::string edit = R"({"text":"Edited","tagged_profiles":["x"]})";
  EXPECT_EQ(call("PUT", "/social/posts/p1/comments/" + mine, other, edit).status, 403);
  const HttpReply edited = call("PUT", "/social/posts/p1/comments/" + mine, "", edit);
  ASSERT_EQ(edited.status, 200) << edited.body;
  EXPECT_EQ(edited.json()["content"], "Edited");
  EXPECT_EQ(edited.json()["tagged_profiles_ids"], json::array({"x"}));
  EXPECT_EQ(call("DELETE", "/social/posts/p1/comments/" + mine).status, 204);
  EXPECT_TRUE(call("GET", "/social/posts/p1/comments?size=10").json()["data"].empty());
  // Asking for the replies of a deleted comment is a 404, whereas a post without comments gives an
  // empty page.
  EXPECT_EQ(call("GET", "/social/posts/p1/comments?size=10&comment_parent_id=" + mine).status, 404)
      << "its replies went with it";
}

TEST_F(CommunityServiceTest, CommentLikesAreRowsOfTheirOwnThatLeaveWithTheCommentOrTheLiker) {
  const HttpReply created = call("POST", "/social/posts/p1/comments", "",
                                 R"({"text":"Liked a lot","tagged_profiles":[],"parent_comment_id":null})");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string comment = created.json()["post_comment_id"];
  // Reads the row from the store again on each call, as text, so any change to it shows up in the
  // comparison. at(0) throws if the comment has no row.
  const auto storedComment = [&] {
    return state().recordsWhere(community::kCommentsFile, {{"post_comment_id", comment}}).at(0).dump();
  };
  const std::string before = storedComment();
  std::vector<std::string> likers;
  // Twenty likes from twenty users: a row that held its likers would visibly differ from the text
  // saved before.
  for (int i = 0; i < 20; ++i) {
    likers.push_back(signUp());
    ASSERT_EQ(call("POST", "/social/comments/" + comment + "/likes", likers.back()).status, 204);
  }
  EXPECT_EQ(storedComment(), before) << "the comment's row does not grow with its likers";
  EXPECT_EQ(call("POST", "/social/comments/" + comment + "/likes", likers[0]).status, 409);
  EXPECT_EQ(call("DELETE", "/social/comments/" + comment + "/likes", likers[1]).status, 204);
  EXPECT_EQ(call("DELETE", "/social/comments/" + comment + "/likes", likers[1]).status, 409);
  EXPECT_EQ(call("DELETE", "/social/comments/" + comment + "/likes").status, 409) << "never liked";
  EXPECT_EQ(call("POST", "/social/comments/nope/likes").status, 404);

  // An empty token shows the comment as its author sees it, since call() then uses the fixture's
  // user.
  const auto shown = [&](const std::string& token) {
    return call("GET", "/social/posts/p1/comments?size=10", token).json()["data"].at(0);
  };
  // 20 likes less the one that likers[1] withdrew. The refused requests above left the count
  // alone.
  EXPECT_EQ(shown(likers[0])["nb_likes"], 19);
  EXPECT_EQ(shown(likers[0])["liked"], true);
  EXPECT_EQ(shown(likers[1])["liked"], false);

  // A liker who deletes their data takes their likes along; a deleted comment takes all of its.
  ASSERT_EQ(call("DELETE", "/social/profiles/me", likers[2]).status, 204);
  // 19 less the like of the user whose profile was just deleted.
  EXPECT_EQ(shown("")["nb_likes"], 18);
  ASSERT_EQ(call("DELETE", "/social/posts/p1/comments/" + comment).status, 204);
  // The count covers the whole file. It can be exactly zero because this test likes no other
  // comment, so the 18 remaining rows must have gone with this one.
  EXPECT_EQ(state().count(community::kCommentLikesFile), 0u);
}

TEST_F(CommunityServiceTest, AnEarlierFoldersCommentLikersMoveToRowsOfTheirOwn) {
  const HttpReply created = call("POST", "/social/posts/p1/comments", "",
                                 R"({"text":"Old","tagged_profiles":[],"parent_comment_id":null})");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string comment = created.json()["post_comment_id"];
  // The likers list holds user ids, so the test needs its own id to check that "liked" survives
  // the move.
  const HttpReply me = call("GET", "/account/state");
  ASSERT_EQ(me.status, 200) << me.body;
  const std::string myId = me.json()["user_id"];
  // Gives the stored row the earlier form, with its likers in an array inside the comment. "u-1"
  // belongs to nobody signed up here and must still be counted. The assertion stops the test if no
  // row was changed.
  ASSERT_TRUE(state().updateRecordWhere(community::kCommentsFile, {{"post_comment_id", comment}}, [&](json& record) {
    record["likers"] = json::array({"u-1", myId});
  }));
  // The row has to be in its earlier form before the start, because the move happens while the
  // services come up.
  server_->stop();
  startServer();
  const json shown = call("GET", "/social/posts/p1/comments?size=10").json()["data"].at(0);
  EXPECT_EQ(shown["nb_likes"], 2);
  EXPECT_EQ(shown["liked"], true);
  // The array must leave the comment's row; otherwise the next start would find the same likers
  // again.
  EXPECT_FALSE(state().recordsWhere(community::kCommentsFile, {{"post_comment_id", comment}})[0].contains("likers"));
  server_->stop();
  startServer();
  EXPECT_EQ(call("GET", "/social/posts/p1/comments?size=10").json()["data"].at(0)["nb_likes"], 2) << "moved once";
}

TEST_F(CommunityServiceTest, ReportsFeedbackAndPerformanceAreRecorded) {
  // details may be empty but not absent: the same report without it is refused with 400 below.
  EXPECT_EQ(call("POST", "/social/post/p2/report", "", R"({"reason_type":"spam","details":""})").status, 204);
  EXPECT_EQ(call("POST", "/social/posts", "", R"({"ids":["p2"]})").json()[0]["reported"], true);
  // A report on an unknown profile is accepted, while one on an unknown comment is a 404.
  EXPECT_EQ(call("POST", "/social/profile/someone/report", "", R"({"reason_type":"other","details":"rude"})").status,
            204);
  EXPECT_EQ(call("POST", "/social/comment/nope/report", "", R"({"reason_type":"spam","details":""})").status, 404);
  EXPECT_EQ(call("POST", "/social/post/p2/report", "", R"({"reason_type":"spam"})").status, 400);
  // The reports on p2 and on the profile; the two refused ones left no record.
  EXPECT_EQ(state().records(community::kReportsFile).size(), 2u);

  // value is JSON carried as text inside a string, and a negative local time is accepted.
  EXPECT_EQ(
      call("POST", "/feedbacks/feedback", "",
           R"({"event_type":"view_post","value":"{\"post_id\":\"p1\"}","app_version":"1.0","local_ts_millis":-5})")
          .status,
      204);
  EXPECT_EQ(call("POST", "/feedbacks/feedback", "", R"({"event_type":"view_post"})").status, 400);
  EXPECT_EQ(call("POST", "/performance-tracking/performance", "",
                 R"({"application_version":"1","murra_sdk_version":"0.32.00","event_type":"murra_disk_usage_report",)"
                 R"("details":"{}","format_version":"2","attempt_id":"a","local_time":1})")
                .status,
            204);
  EXPECT_EQ(call("POST", "/performance-tracking/performance", "", R"({"format_version":2})").status, 400);
  // One record each, so the incomplete requests refused with 400 were not stored.
  EXPECT_EQ(state().records(community::kFeedbackFile).size(), 1u);
  EXPECT_EQ(state().records(community::kPerformanceFile).size(), 1u);
  // This body lacks the required members too, yet the answer is 401: the token is checked before
  // the body.
  EXPECT_EQ(client().postJson("/feedbacks/feedback", "{}").status, 401);
}

TEST(CommunitySampleContentTest, TheSamplePostsFillTheForYouFeed) {
  // Declared before the server so that it is destroyed after it, which keeps the state folder in
  // place for as long as the server exists.
  platform::test::TempDir dir;
  ServicesOptions options;
  // Runs on the content folder the server uses by default instead of the fixture's small manifest,
  // which is why this test does not use the fixture.
  options.contentDir = ServicesServer::defaultContentDir();
  options.stateDir = dir.path() / "state";
  ServicesServer server(options);
  server.start();
  TestHttpClient client(server.port());
  const HttpReply account = client.postJson("/account/anonymous/register",
                                            R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":"i"})");
  // If registration is refused, the token is empty and the status assertion on the feed below
  // stops the test.
  const std::string token = account.json().value("access_token", "");
  const HttpReply page = client.send("GET", "/recommendation/posts/for-you?size=100",
                                     {{"Authorization", "Bearer " + token}}, {});
  ASSERT_EQ(page.status, 200) << page.body;
  EXPECT_GT(page.json()["data"].size(), 0u);
  // The two numbers can only match while the whole feed fits on one page, so this holds for a
  // shortlist of up to 100 posts.
  EXPECT_EQ(page.json()["data"].size(), page.json()["total"].get<std::size_t>()) << "every shortlisted post decodes";
}

}  // namespace
}  // namespace dotwell::services::test
