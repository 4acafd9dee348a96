// The post endpoints: method, URL (query order, encoded ids, cursors and search text) and body of
// every operation, and how answers decode (strictly per post, dropping a malformed one).
#include "PostTestSupport.h"

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

using models::RemoteId;
using models::SearchQuery;

// Calls go through the real api object into the recording HTTP client of the base fixture. A test
// sets http->answer to choose the reply, runs the call to its end on the test loop, then inspects
// either the recorded request or the decoded response.
class PostApiTest : public PostWorldTest {
 protected:
  template <class T>
  network::Response<T> call(platform::Task<network::Response<T>> task) {
    return t.await(std::move(task));
  }
};

// Each row makes one call and names the exact request expected from it. The responses are thrown
// away, so only method, URL and body count here.
TEST_F(PostApiTest, RequestShapes) {
  struct Case {
    std::function<void()> call;
    std::string method;
    std::string url;
    std::optional<std::string> body;
  };
  http->answer = [](const RecordingHttpClient::Request& r) {
    // The reply has to suit the endpoint: the might-like, post-play and POST calls get a bare
    // array, the others an empty page. The might-like pattern includes the question mark because
    // its row sends a query; the post-play row sends none.
    return okText(r.url.find("might-like?") != std::string::npos || r.url.find("post-play") != std::string::npos ||
                          r.method == "POST"
                      ? "[]"
                      : pageJson({}, ""));
  };
  // Slash, space and ampersand would each break the URL if left as they are. Encoded as %2F, %20
  // and %26 they keep the id within one path segment.
  const RemoteId odd{"a/b c&d"};
  // An absent optional leaves its parameter out, while a present one is sent even when empty or
  // zero: an empty cursor gives "page_cursor=" and 0 comments gives "nb_comments=0". The
  // comparison is on the whole string, so the parameter order is part of the expectation, and it
  // differs between endpoints: bookmarks put nb_comments before post_type, search puts it after.
  const Case cases[] = {
      {[&] { call(api->deletePost(odd)); }, "DELETE", "http://social.test/posts/a%2Fb%20c%26d", std::nullopt},
      {[&] { call(api->likeAPost(RemoteId{"p"})); }, "POST", "http://social.test/posts/p/likes", std::nullopt},
      {[&] { call(api->unlikeAPost(RemoteId{"p"})); }, "DELETE", "http://social.test/posts/p/likes", std::nullopt},
      {[&] { call(api->bookmarkAPost(RemoteId{"p"})); }, "POST", "http://social.test/bookmarks/posts/p", std::nullopt},
      {[&] { call(api->unBookmarkAPost(RemoteId{"p"})); }, "DELETE", "http://social.test/bookmarks/posts/p",
       std::nullopt},
      {[&] { call(api->updatePostStatus(RemoteId{"p"}, "private")); }, "PUT", "http://social.test/posts/p/status",
       R"({"status":"private"})"},
      {[&] { call(api->getPostsOfAProfile(RemoteId{"u"}, 20, std::nullopt, std::nullopt)); }, "GET",
       "http://social.test/profiles/u/posts?size=20", std::nullopt},
      {[&] { call(api->getMyPosts(5, std::string("c/1 &x"), 0)); }, "GET",
       "http://social.test/profiles/me/posts?size=5&page_cursor=c%2F1%20%26x&nb_comments=0", std::nullopt},
      {[&] { call(api->getPostsForCategory(odd, 3, std::string(""), std::nullopt)); }, "GET",
       "http://reco.test/categories/a%2Fb%20c%26d/browse?size=3&page_cursor=", std::nullopt},
      {[&] { call(api->getForYouPosts(10, std::nullopt, 2)); }, "GET",
       "http://reco.test/posts/for-you?size=10&nb_comments=2", std::nullopt},
      {[&] { call(api->getBookmarkedPosts(std::string("book"), RemoteId{"not_me"}, 4, std::string("c"), 1)); }, "GET",
       "http://social.test/bookmarks/posts?size=4&page_cursor=c&nb_comments=1&post_type=book&post_author=not_me",
       std::nullopt},
      {[&] {
         call(api->getPostsForQuery(SearchQuery{"cats & dogs", "book"}, 4, std::string("c"), 1));
       },
       "GET", "http://reco.test/posts/search?q=cats%20%26%20dogs&size=4&page_cursor=c&post_type=book&nb_comments=1",
       std::nullopt},
      {[&] { call(api->getMightLikePosts(RemoteId{"p"}, 0)); }, "GET",
       "http://reco.test/posts/p/might-like?nb_comments=0", std::nullopt},
      {[&] { call(api->getPostPlayPosts(RemoteId{"p"}, std::nullopt)); }, "GET", "http://reco.test/posts/p/post-play",
       std::nullopt},
      {[&] { call(api->getMostLikedPosts(7, std::nullopt, std::nullopt, 30, 1700000000)); }, "GET",
       "http://reco.test/posts/most-liked?size=7&last_days=30&from=1700000000", std::nullopt},
      {[&] { call(api->getPosts({}, std::nullopt)); }, "POST", "http://social.test/posts", R"({"ids":[]})"},
      {[&] {
         // Repeated ids are sent as given, without removing duplicates, and the comment count goes
         // into the JSON body instead of the query.
         call(api->getPosts({RemoteId{"a"}, RemoteId{"a"}}, 3));
       },
       "POST", "http://social.test/posts", R"({"ids":["a","a"],"nb_comments":3})"},
  };
  for (const auto& c : cases) {
    c.call();
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_FALSE(http->requests.empty());
    const auto& r = http->requests.back();
    EXPECT_EQ(r.method, c.method) << c.url;
    EXPECT_EQ(r.url, c.url);
    // Compares optionals, so a request without a body differs from one with an empty body.
    EXPECT_EQ(r.body, c.body) << c.url;
  }
}

TEST_F(PostApiTest, GoodPostsDecodeExactlyAndOneMalformedPostFailsTheWholeAnswer) {
  auto big = postJson("big");
  // This is 2^53 + 1. A decoder that went through a double would yield 9007199254740992, one less.
  big["created_at"] = 9'007'199'254'740'993LL;  // not representable as a double
  // The members are deliberately not in alphabetical order, and b is a large integer, so that
  // sorting the keys or converting the number would change the text compared below.
  big["data"] = nlohmann::ordered_json::parse(R"({"z":1,"a":{"y":[1,2],"b":12345678901234567}})");
  // A member the decoder does not know must be ignored, not treated as an error.
  big["unknown_member"] = true;
  http->answer = [&](const RecordingHttpClient::Request&) { return okText(pageJson({postJson("a"), big}, "next")); };
  const auto answer = call(api->getForYouPosts(5, std::nullopt, std::nullopt));
  const auto& page = std::get<network::Success<post::PostPage>>(answer).data;
  // Both levels are checked before use: the success may carry no page, and the page no data.
  ASSERT_TRUE(page && page->data);
  ASSERT_EQ(page->data->size(), 2u);
  EXPECT_EQ(page->nextPageCursor, "next");
  const auto& kept = (*page->data)[1];
  EXPECT_EQ(kept.createdAt, 9'007'199'254'740'993LL);
  EXPECT_EQ(kept.data, R"({"z":1,"a":{"y":[1,2],"b":12345678901234567}})") << "received order, compact, exact";
  const auto raw = kept.toRawPost(models::LocalId{"l"}, models::LocalId{"au"});
  EXPECT_EQ(raw.data, kept.data);
  EXPECT_FALSE(raw.relatedRemoteProjectIds);

  // One post that does not decode, anywhere in the answer, loses the whole answer, as does a
  // nested comment that does not decode: they are decoded with their post.
  struct Case {
    const char* name;
    std::function<void(nlohmann::ordered_json&)> spoil;
  };
  const std::vector<Case> cases{
      {"a required member missing", [](auto& j) { j.erase("nb_forked"); }},
      {"data that is not an object", [](auto& j) { j["data"] = "text"; }},
      {"a count past 32 bits", [](auto& j) { j["nb_likes"] = 4'000'000'000LL; }},
      {"a nested comment that is not one", [](auto& j) { j["comments"] = nlohmann::ordered_json::array({1}); }},
      {"a nested comment missing its author",
       [](auto& j) {
         j["comments"] = nlohmann::ordered_json::array({nlohmann::ordered_json{{"content", "hi"}}});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh valid post for each case, so that exactly one thing is wrong with it.
    auto bad = postJson("bad");
    c.spoil(bad);
    http->answer = [&](const RecordingHttpClient::Request&) {
      // The bad post sits between two good ones, which shows that neither the posts before it nor
      // those after it are kept.
      return okText(pageJson({postJson("a"), bad, postJson("b")}, "next"));
    };
    const auto failedPage = call(api->getForYouPosts(5, std::nullopt, std::nullopt));
    const auto* error = std::get_if<network::Error>(&failedPage);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status, network::Status::UNKNOWN);
    EXPECT_EQ(error->kind, "unknown");
    // The same bad post in a bare array, because getPosts decodes a list and not a page; the rule
    // must hold on both paths.
    http->answer = [&](const RecordingHttpClient::Request&) {
      return okText(nlohmann::ordered_json::array({postJson("a"), bad}).dump());
    };
    const auto failedList = call(api->getPosts({RemoteId{"a"}, RemoteId{"bad"}}, std::nullopt));
    EXPECT_TRUE(std::holds_alternative<network::Error>(failedList));
  }
}

TEST_F(PostApiTest, WrongShapesFailTheWholeAnswer) {
  // Besides text that is not JSON, these are a page without a cursor, one with a null cursor, one
  // whose data is an object, an array where a page is expected, and a body one byte longer than
  // the limit. A cursor therefore has to be present and be a string, even if empty.
  const std::string cases[] = {
      "not json",
      R"({"data":[],"total":0})",
      R"({"data":[],"next_page_cursor":null,"total":0})",
      R"({"data":{},"next_page_cursor":"","total":0})",
      R"([1,2])",
      std::string(post::kMaxPostAnswerBytes + 1, ' '),
  };
  for (const auto& body : cases) {
    http->answer = [&](const RecordingHttpClient::Request&) { return okText(body); };
    const auto answer = call(api->getRecentPosts(5, std::nullopt, std::nullopt));
    const auto* error = std::get_if<network::Error>(&answer);
    // Cuts the body in the failure message, since the last case is longer than the largest
    // accepted answer.
    ASSERT_NE(error, nullptr) << body.substr(0, 40);
    EXPECT_EQ(error->status, network::Status::UNKNOWN);
  }
}

// Null decodes to no value, and an empty array to a present but empty list. The two must stay
// apart, also through toJson() and back.
TEST_F(PostApiTest, RelatedProjectIdsAbsentNullAndEmpty) {
  auto withNull = postJson("n");
  withNull["related_project_ids"] = nullptr;
  auto withEmpty = postJson("e");
  withEmpty["related_project_ids"] = nlohmann::ordered_json::array();
  withEmpty["comments"] = nlohmann::ordered_json::array();
  const auto a = post::RemotePost::fromJson(withNull);
  const auto b = post::RemotePost::fromJson(withEmpty);
  EXPECT_FALSE(a.relatedProjectIds);
  ASSERT_TRUE(b.relatedProjectIds);
  EXPECT_TRUE(b.relatedProjectIds->empty());
  ASSERT_TRUE(b.comments);
  EXPECT_EQ(post::RemotePost::fromJson(b.toJson()), b) << "encoding keeps what decoding read";
}

TEST_F(PostApiTest, GetPostNeedsExactlyOnePost) {
  // Zero posts and two posts are both wrong, even though each answer is valid JSON with a
  // successful HTTP status.
  for (const std::string& body : {std::string("[]"), "[" + postJson("a").dump() + "," + postJson("b").dump() + "]"}) {
    http->answer = [&](const RecordingHttpClient::Request&) { return okText(body); };
    const auto answer = call(api->getPost(RemoteId{"a"}, std::nullopt));
    const auto* error = std::get_if<network::Error>(&answer);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status, network::Status::NOT_FOUND);
    // The error is made by the client, not received from the service, which is why its kind and
    // message are fixed texts.
    EXPECT_EQ(error->kind, "internal");
    EXPECT_EQ(error->message, "No post returned for given remote id.");
  }
}

}  // namespace
}  // namespace murra::v2::test
