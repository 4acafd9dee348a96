// The comment service client: request shapes (paths, query order, bodies, encoding of ids and
// cursors) and the strict decoding of comments.
#include "SocialTestSupport.h"

#include <v2/comment/CommentApi.h>

#include <core/WireJson.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using comment::CommentApiImpl;
using comment::RemoteComment;
using models::RemoteId;

// Calls the comment client against a scripted HTTP client and looks at both ends: the request that
// was recorded and what became of the answer. Answers are set before the call that reads them, and
// the test loop awaits the call. The api object shares the scripted client with the fixture, so a
// test can set answers and read requests after the api is built. Decoding is also tested directly
// on RemoteComment, without a request.
class CommentApiTest : public ::testing::Test {
 protected:
  platform::test::TestLoop t;
  std::shared_ptr<ScriptedHttpClient> client = std::make_shared<ScriptedHttpClient>();
  CommentApiImpl api{"http://127.0.0.1:9/social", client};
};

TEST_F(CommentApiTest, RequestsHaveTheirPathQueryAndBody) {
  const std::string created = commentJson("c", "p").dump();
  struct Case {
    const char* name;
    // The call is stored as a function and not as a started task, so nothing is sent while the
    // table is built.
    std::function<platform::Task<void>()> call;
    std::string request;
    std::optional<std::string> body;
  };
  // The methods return different response types. Awaiting the task and dropping its result gives
  // them one type that fits in the table.
  auto ignore = [](auto task) -> platform::Task<void> { co_await std::move(task); };
  // Ids and cursors are encoded as single pieces: the slash in p/1 becomes %2F, so it cannot split
  // the path, and the & and = in the cursor become %26 and %3D, so they cannot start another query
  // parameter. A space becomes %20. A body of nullopt means that the request must have none.
  const std::vector<Case> cases = {
      {"first page of roots", [&] { return ignore(api.getComments(RemoteId{"p1"}, 20, std::nullopt, std::nullopt)); },
       "GET http://127.0.0.1:9/social/posts/p1/comments?size=20", std::nullopt},
      {"replies after a cursor, parent before cursor, both encoded",
       [&] { return ignore(api.getComments(RemoteId{"p/1"}, 5, RemoteId{"c 1"}, std::string("a&b=c d/e"))); },
       "GET http://127.0.0.1:9/social/posts/p%2F1/comments?size=5&comment_parent_id=c%201&page_cursor=a%26b%3Dc%20d%2Fe",
       std::nullopt},
      {"create without parent or tags",
       [&] {
         // Set inside the call, so the answer belongs to this request and not to an earlier case
         // in the table.
         client->answer(created);
         return ignore(api.createComment(RemoteId{"p1"}, "Nice \"one\"", std::nullopt, {}));
       },
       "POST http://127.0.0.1:9/social/posts/p1/comments",
       R"({"text":"Nice \"one\"","tagged_profiles":[],"parent_comment_id":null})"},
      {"create a reply with tags",
       [&] {
         client->answer(created);
         return ignore(api.createComment(RemoteId{"p1"}, "hi", RemoteId{"c1"}, {RemoteId{"u1"}, RemoteId{"u2"}}));
       },
       "POST http://127.0.0.1:9/social/posts/p1/comments",
       R"({"text":"hi","tagged_profiles":["u1","u2"],"parent_comment_id":"c1"})"},
      {"update",
       [&] {
         client->answer(created);
         return ignore(api.updateComment(RemoteId{"p1"}, RemoteId{"c?1"}, "edited", {RemoteId{"u1"}}));
       },
       "PUT http://127.0.0.1:9/social/posts/p1/comments/c%3F1", R"({"text":"edited","tagged_profiles":["u1"]})"},
      {"delete", [&] { return ignore(api.deleteComment(RemoteId{"p1"}, RemoteId{"c1"})); },
       "DELETE http://127.0.0.1:9/social/posts/p1/comments/c1", std::nullopt},
      {"like", [&] { return ignore(api.likeComment(RemoteId{"../c1"})); },
       "POST http://127.0.0.1:9/social/comments/..%2Fc1/likes", std::nullopt},
      {"unlike", [&] { return ignore(api.unlikeComment(RemoteId{"c1"})); },
       "DELETE http://127.0.0.1:9/social/comments/c1/likes", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The client is shared by the cases; clearing it lets the checks below look at index 0.
    client->requests.clear();
    t.await(c.call());
    // Stops the test when nothing was sent, since the next lines read the first request.
    ASSERT_EQ(client->requests.size(), 1u);
    EXPECT_EQ(client->urls()[0], c.request);
    EXPECT_EQ(client->requests[0].body, c.body);
  }
}

TEST_F(CommentApiTest, CommentsDecodeStrictlyWithFourDefaults) {
  auto json = commentJson("c", "p", std::string("parent"));
  // A member the decoder does not know is skipped and causes no error, so the service may add
  // members.
  json["unknown_member"] = {{"x", 1}};
  const auto decoded = RemoteComment::fromJson(json);
  EXPECT_EQ(decoded.countReply, 0);
  EXPECT_FALSE(decoded.liked);
  EXPECT_EQ(decoded.nbLikes, 0);
  EXPECT_FALSE(decoded.reported);
  EXPECT_EQ(decoded.parentPostCommentId, "parent");
  // Writing the decoded comment out and reading it again must lose nothing.
  EXPECT_EQ(RemoteComment::fromJson(decoded.toJson()), decoded);

  struct Case {
    const char* name;
    std::function<void(nlohmann::ordered_json&)> change;
  };
  // These changes must make decoding throw. The two nullable members still have to be present, so
  // leaving them out is an error where null is not. 1LL << 40 is 1099511627776, far above the
  // 32-bit maximum of 2147483647, and must be refused and not cut down.
  const std::vector<Case> refused = {
      {"tagged ids absent rather than null", [](auto& j) { j.erase("tagged_profiles_ids"); }},
      {"parent absent rather than null", [](auto& j) { j.erase("parent_post_comment_id"); }},
      {"content null", [](auto& j) { j["content"] = nullptr; }},
      {"created_at a real", [](auto& j) { j["created_at"] = 1.5; }},
      {"nb_likes beyond 32 bits", [](auto& j) { j["nb_likes"] = 1LL << 40; }},
      {"author without is_me", [](auto& j) { j["author"].erase("is_me"); }},
      {"a tagged id that is not a string", [](auto& j) { j["tagged_profiles_ids"] = {1}; }},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    // Starts from a fresh comment, so a case fails for its own change alone.
    auto bad = commentJson("c", "p");
    c.change(bad);
    EXPECT_THROW(RemoteComment::fromJson(bad), core::WireJsonError);
  }
}

TEST_F(CommentApiTest, APageWithABadCommentFailsWholeAndTheListenerHearsOfIt) {
  auto bad = commentJson("c2", "p");
  bad.erase("status");
  // The first comment is good and the second has no status. The caller gets an error and no
  // partial page.
  client->answer(socialPage({commentJson("c1", "p"), bad}, "next"));
  const auto response = t.await(api.getComments(RemoteId{"p"}, 20, std::nullopt, std::nullopt));
  EXPECT_EQ(std::get<network::Error>(response).status, network::Status::UNKNOWN);

  client->answer(socialPage({bad}, "next"));
  // With this listener the decoding error leaves the awaited call as an exception instead of
  // becoming an UNKNOWN error.
  api.setExceptionListener(network::ExceptionListener::RETHROW());
  EXPECT_THROW(t.await(api.getComments(RemoteId{"p"}, 20, std::nullopt, std::nullopt)), core::WireJsonError);
}

TEST_F(CommentApiTest, APageNeedsItsCursorAndEveryCommentToDecode) {
  client->answer(socialPage({commentJson("c1", "p")}, ""));
  const auto last = t.await(api.getComments(RemoteId{"p"}, 20, std::nullopt, std::nullopt));
  // A reference into last, which is why the response has a name and must outlive page.
  const auto& page = *std::get<network::Success<network::PagingResponse<RemoteComment>>>(last).data;
  EXPECT_EQ(page.nextPageCursor, "") << "the last page's cursor is the empty text";
  ASSERT_TRUE(page.data);
  EXPECT_EQ(page.data->at(0).postCommentId, "c1");

  // An empty cursor is valid and ends the list, but a null or absent one is refused, so a broken
  // page cannot pass for the last one.
  auto noCursor = socialPage({commentJson("c1", "p")}, "");
  noCursor.erase("next_page_cursor");
  const std::vector<std::pair<const char*, nlohmann::ordered_json>> failing{
      {"a null cursor", socialPage({commentJson("c1", "p")}, nullptr)},
      {"no cursor", noCursor},
      {"a comment that does not decode", socialPage({commentJson("c1", "p"), nlohmann::ordered_json{{"x", 1}}}, "c")},
  };
  for (const auto& [name, body] : failing) {
    SCOPED_TRACE(name);
    client->answer(body);
    const auto response = t.await(api.getComments(RemoteId{"p"}, 20, std::nullopt, std::nullopt));
    const auto* error = std::get_if<network::Error>(&response);
    // Ends the test here if the page was accepted, as the next line reads through the pointer.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status, network::Status::UNKNOWN);
  }
}

}  // namespace
}  // namespace murra::v2::test
