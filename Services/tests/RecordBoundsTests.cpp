// What the services keep stays within bounds in bytes: each recorded kind refuses a record past its
// size with the reason (and keeps nothing of the request), each user's comments and projects are
// bounded, and the published posts are not held in memory beyond what the store keeps.
#include "ServicesFixture.h"

#include <Services/AdsModule.h>
#include <Services/AnalyticsModule.h>
#include <Services/CommunityState.h>
#include <Services/DynamicScreenModule.h>
#include <Services/JsonInput.h>
#include <Services/MurraFilesModule.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace dotwell::services::test {
namespace {

using nlohmann::json;

// Feeds the services records just inside and just past their size, count and byte limits, and
// compares what the store holds before and after. Most tests go over HTTP as alice or bob, two
// accounts the fixture signs up; bob shows that alice's limit is hers alone. Where filling a limit
// by requests would be slow, records are put straight into the store. Some tests then restart the
// server on the same state, to show that what it holds is rebuilt from there.
constexpr const char* kManifest = R"({"posts_folder": "posts", "post_ids": ["p1"], "shortlist_post_ids": ["p1"]})";
// The one sample post. Its id must match the manifest's, its drawing id and matrix are looked for
// again in posts derived from it, and its created_at of 5 places it behind every post the tests
// publish.
constexpr const char* kPost = R"({"post_id":"p1","status":"published","type":"pixel_drawing",
  "data":{"title":"Cat","pixel_drawing_id":"d1","colors":{"1":"#FFFFFF"},"matrix":[[1]]},"created_at":5,
  "updated_at":5,"reported":false,"liked":false,"bookmarked":false,"nb_likes":0,"nb_comments":0,"nb_forked":0,
  "author":{"profile_id":"studio","username":"dotwell_studio"}})";

class RecordBoundsTest : public ServicesFixture {
 protected:
  // The content is written before the base SetUp so that the services find it from the start;
  // signing up needs them running and so comes last.
  void SetUp() override {
    writeFile(contentDir() / "manifest.json", kManifest);
    writeFile(contentDir() / "posts" / "p1.json", kPost);
    writeFile(dir_.path() / "dynamicscreens" / "onboarding" / "root.json", "{}");
    ServicesFixture::SetUp();
    alice_ = signUp("a");
    bob_ = signUp("b");
  }

  struct User {
    std::string token;
    std::string id;
  };

  // The name goes into the JSON text unescaped, so it must not contain quotes or backslashes.
  // Different names are used for different accounts.
  User signUp(const std::string& installation) {
    const HttpReply reply = client().postJson(
        "/account/anonymous/register",
        R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":")" + installation + R"("})");
    EXPECT_EQ(reply.status, 200) << reply.body;
    return {reply.json().value("access_token", ""), reply.json().value("user_id", "")};
  }

  // Sends as the given user; a call without a body carries no Content-Type either.
  HttpReply call(const User& user, const std::string& method, const std::string& target, const std::string& body = "") {
    HeaderList headers{{"Authorization", "Bearer " + user.token}};
    if (!body.empty()) headers.emplace_back("Content-Type", "application/json");
    return client().send(method, target, headers, body);
  }

  User alice_;
  User bob_;
};

// Each kind at a size that fits and at one just past its bound.
TEST_F(RecordBoundsTest, EachRecordedKindRefusesARecordPastItsSizeAndKeepsNothingOfTheRequest) {
  const auto filler = [](std::size_t n) { return std::string(n, 'x'); };
  // The filler is one field of the event, so the whole event is always somewhat larger than n.
  const auto event = [&](std::size_t n) { return json{{"event_type", "e"}, {"value", filler(n)}}; };
  const auto analyticsEvent = [&](std::size_t n) {
    json e = event(n);
    e.update({{"local_event_index", 1}, {"local_ts_millis", 1}, {"online", true}});
    return e;
  };
  const HeaderList analyticsHeaders{{"X-Device-Type", "ios"}, {"X-App-Version", "1.0"}, {"X-App-Key", "k"}};
  const HeaderList appToken{{"X-APP-TOKEN", "t"}};
  // One kind of record with a request that can be made at any size. Both target and body take the
  // size, because for a reported id it is the path that grows.
  struct Case {
    const char* kind;
    // The store's collection whose record count shows whether anything was kept.
    std::string collection;
    bool signedIn;
    HeaderList headers;
    std::function<std::string(std::size_t)> target;
    std::function<json(std::size_t)> body;
    // The sizes handed to target and body. They measure the filler, not the finished record.
    std::size_t fits;
    std::size_t past;
    int accepted;
    int refused;
    // A part of the refusal's text, enough to show that the size was the cause and not some other
    // check.
    std::string reason;
  };
  const auto at = [](std::string path) { return [path](std::size_t) { return path; }; };
  // The 256 bytes leave room for the event's other fields: 16384 - 256 = 16128 of filler still
  // fits, while 16384 of filler is past the bound as soon as anything surrounds it.
  const std::size_t eventFits = kMaxEventBytes - 256;
  const std::vector<Case> cases{
      // A small event first: the batch is refused whole, nothing of it kept.
      {"analytics event", AnalyticsModule::kRecordsFile, false, analyticsHeaders, at("/analytics/p/ios/insert"),
       [&](std::size_t n) {
         return json{{"events", {analyticsEvent(1), analyticsEvent(n)}}};
       },
       eventFits, kMaxEventBytes, 200, 413, "body.events[1] is larger than 16384 bytes"},
      {"ads tracking event",
       AdsModule::kTrackingFile,
       false,
       {},
       at("/ads-tracking/mediation/max/app/a/device-type/ios/events"),
       [&](std::size_t n) {
         // Two objects in braces make a JSON array. The small event comes first, so the reason
         // must name event 1, and the unchanged count shows that event 0 was not kept either.
         return json{event(1), event(n)};
       },
       eventFits,
       kMaxEventBytes,
       200,
       413,
       "event 1 is larger than 16384 bytes"},
      {"dynamic-screen event", DynamicScreenModule::kScreenEventsFile, false, appToken,
       at("/dynamic-screen/performance-tracking"),
       [&](std::size_t n) {
         return json{event(1), event(n)};
       },
       eventFits, kMaxEventBytes, 204, 413, "event 1 is larger than 16384 bytes"},
      {"asset event", DynamicScreenModule::kAssetEventsFile, false, appToken, at("/asset-events/event"),
       [&](std::size_t n) {
         return json{event(1), event(n)};
       },
       eventFits, kMaxEventBytes, 204, 413, "event 1 is larger than 16384 bytes"},
      {"app manifest", DynamicScreenModule::kRequestsFile, false, appToken, at("/dynamic-screen/dynamic-configuration"),
       [](std::size_t n) {
         // The installation id carries the filler; the 512 bytes held back in the fitting size
         // cover the other fields.
         return json{{"placement_key_to_requirements", json::object()},
                     {"app_version", "1.0"},
                     {"ds_sdk_version", "1"},
                     {"installation_id", std::string(n, 'i')},
                     {"capabilities", json::array()},
                     {"locale", "en_US"},
                     {"qualifier_screen_size_category", "iphone_medium"},
                     {"survey_answers", json::object()}};
       },
       DynamicScreenModule::kMaxManifestBytes - 512, DynamicScreenModule::kMaxManifestBytes, 200, 413,
       "the app manifest is larger than 65536 bytes"},
      {"feedback",
       community::kFeedbackFile,
       true,
       {},
       at("/feedbacks/feedback"),
       [&](std::size_t n) {
         return json{{"event_type", "e"}, {"value", filler(n)}, {"app_version", "1"}, {"local_ts_millis", 1}};
       },
       eventFits,
       kMaxEventBytes,
       204,
       413,
       "larger than 16384 bytes"},
      {"performance data point",
       community::kPerformanceFile,
       true,
       {},
       at("/performance-tracking/performance"),
       [&](std::size_t n) {
         return json{
             {"application_version", "1"}, {"murra_sdk_version", "1"}, {"event_type", "e"}, {"details", filler(n)},
             {"format_version", "1"},      {"attempt_id", "a"},        {"local_time", 1}};
       },
       eventFits,
       kMaxEventBytes,
       204,
       413,
       "larger than 16384 bytes"},
      {"report reason",
       community::kReportsFile,
       true,
       {},
       at("/social/profile/someone/report"),
       [&](std::size_t n) {
         // Here the bound is on the field itself, so 64 and 65 are its exact edge, and the answer
         // is 400 as for any invalid value.
         return json{{"reason_type", filler(n)}, {"details", ""}};
       },
       64,
       65,
       204,
       400,
       "reason_type (1 to 64 bytes)"},
      {"reported id",
       community::kReportsFile,
       true,
       {},
       [&](std::size_t n) { return "/social/profile/" + filler(n) + "/report"; },
       [](std::size_t) {
         // The body stays the same at both sizes; only the id in the path changes.
         return json{{"reason_type", "spam"}, {"details", ""}};
       },
       128,
       129,
       204,
       400,
       "longer than 128 bytes"},
      {"project data",
       community::kProjectsFile,
       true,
       {},
       at("/projects"),
       [&](std::size_t n) {
         // The object around the filler adds 8 bytes of compact JSON, {"f":""}: 4194240 + 8 fits
         // in 4194304, and 4194304 + 8 does not.
         return json{{"type", "pixel_drawing"}, {"data", {{"f", filler(n)}}}};
       },
       4 * 1024 * 1024 - 64,
       4 * 1024 * 1024,
       200,
       413,
       "body.data is larger than 4194304 bytes"},
      // A tagged profile is an id, not 300 KiB that every reader of the comment renders.
      {"tagged profile",
       community::kCommentsFile,
       true,
       {},
       at("/social/posts/p1/comments"),
       [&](std::size_t n) {
         // The valid id in front shows that each tagged profile is checked, not just the first.
         return json{{"text", "hi"}, {"tagged_profiles", {"bob", filler(n)}}, {"parent_comment_id", nullptr}};
       },
       128,
       129,
       200,
       400,
       "profile ids of 1 to 128 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    HeaderList headers = c.headers;
    if (c.signedIn) headers.emplace_back("Authorization", "Bearer " + alice_.token);
    // Counted anew for each case, as several cases share a collection and earlier ones have added
    // to it.
    const std::size_t before = state().count(c.collection);
    const HttpReply refused = client().postJson(c.target(c.past), c.body(c.past).dump(), headers);
    EXPECT_EQ(refused.status, c.refused) << refused.body;
    EXPECT_NE(refused.body.find(c.reason), std::string::npos) << refused.body;
    EXPECT_EQ(state().count(c.collection), before) << "nothing of a refused request is kept";

    // Sent after the refusal, so it also shows that a refused request does not block the next one.
    const HttpReply accepted = client().postJson(c.target(c.fits), c.body(c.fits).dump(), headers);
    EXPECT_EQ(accepted.status, c.accepted) << accepted.body.substr(0, 200);
    // Only growth is asked for: the batches bring two events, the other kinds a single record.
    EXPECT_GT(state().count(c.collection), before);
  }
}

TEST_F(RecordBoundsTest, AUsersCommentsAreBoundedWithoutTouchingAnyoneElses) {
  std::vector<json> comments;
  // Fills alice's allowance directly in the store, which spares 5000 requests. The records need
  // her profile id to count as hers.
  for (std::size_t i = 0; i < community::kMaxCommentsPerUser; ++i) {
    comments.push_back({{"post_comment_id", "c" + std::to_string(i)},
                        {"post_id", "p1"},
                        {"profile_id", alice_.id},
                        {"parent_post_comment_id", nullptr},
                        {"content", "hi"}});
  }
  // The last argument is how many of the newest records the collection keeps. It is set far above
  // the number added, so nothing is dropped and the module's own limit is what gets tested.
  state().appendRecords(community::kCommentsFile, comments, 1'000'000);
  const std::string comment = R"({"text":"one more","tagged_profiles":[],"parent_comment_id":null})";

  const HttpReply refused = call(alice_, "POST", "/social/posts/p1/comments", comment);
  EXPECT_EQ(refused.status, 409) << refused.body;
  EXPECT_NE(refused.body.find("at most 5000 per user"), std::string::npos) << refused.body;
  // Refused means refused: no older comment was dropped to make room for the new one.
  EXPECT_EQ(state().count(community::kCommentsFile), community::kMaxCommentsPerUser);

  EXPECT_EQ(call(bob_, "POST", "/social/posts/p1/comments", comment).status, 200);
  EXPECT_EQ(state().count(community::kCommentsFile), community::kMaxCommentsPerUser + 1);
}

// A project record of `user` whose stored text takes exactly `bytes`.
json projectOf(const std::string& user, const std::string& id, std::size_t bytes) {
  json record = {{"project_id", id},
                 {"profile_id", user},
                 {"status", "active"},
                 {"type", "pixel_drawing"},
                 {"data", {{"pixel_drawing_id", id}, {"filler", ""}}}};
  // Measured with an empty filler and then padded by the difference; each 'x' is one byte in JSON.
  // If the empty record took 150 bytes, a request for 1024 would add 874. The size asked for must
  // not be below the empty one, since the subtraction is unsigned.
  const std::size_t empty = storedSize(record);
  record["data"]["filler"] = std::string(bytes - empty, 'x');
  return record;
}

TEST_F(RecordBoundsTest, AUsersProjectsAreBoundedInBytesAndStayAsTheyWereWhenRefused) {
  // Just under the bound in a few records of 4 MiB or less, as the service allows them.
  const std::size_t room = 2048;
  const std::size_t small = 1024;
  state().appendRecord(community::kProjectsFile, projectOf(alice_.id, "small", small), 1'000'000);
  // Leaves exactly room bytes unused: 134217728 - 2048 - 1024 = 134214656 to fill, which makes 31
  // records of 4194304 bytes and a last one of 4191232.
  std::size_t left = community::kMaxProjectBytesPerUser - room - small;
  for (int i = 0; left > 0; ++i) {
    const std::size_t bytes = std::min<std::size_t>(left, 4 * 1024 * 1024);
    state().appendRecord(community::kProjectsFile, projectOf(alice_.id, "big" + std::to_string(i), bytes), 1'000'000);
    left -= bytes;
  }
  const std::size_t stored = state().count(community::kProjectsFile);
  // The filler alone takes the 2048 bytes left, so the record's other fields push it over the
  // bound.
  const std::string big = "{\"type\":\"pixel_drawing\",\"data\":{\"filler\":\"" + std::string(room, 'x') + "\"}}";

  const HttpReply refused = call(alice_, "POST", "/projects", big);
  EXPECT_EQ(refused.status, 413) << refused.body;
  EXPECT_NE(refused.body.find("would hold more than 134217728 bytes"), std::string::npos) << refused.body;
  EXPECT_EQ(state().count(community::kProjectsFile), stored);

  // A patch that grows a project past the bound leaves it as it was.
  std::string matrix = "[1]";
  // Builds 2048 one-cell rows, 3 + 2047 * 4 = 8191 bytes of text, well over the 2048 bytes that
  // are free.
  for (std::size_t i = 1; i < room; ++i) matrix += ",[1]";
  const std::string rows = R"({"data":{"pixel_drawing_id":"small","progression_matrix":[)" + matrix +
                           R"(],"completion":1,"completion_status":"done"}})";
  // The whole record is compared afterwards, so a patch applied in part would show as well.
  const json before = state().recordsWhere(community::kProjectsFile, {{"project_id", "small"}});
  const HttpReply grown = call(alice_, "PUT", "/projects/small", rows);
  EXPECT_EQ(grown.status, 413) << grown.body;
  EXPECT_EQ(state().recordsWhere(community::kProjectsFile, {{"project_id", "small"}}), before);

  // Archiving is never refused, and another user is not held to alice's bound.
  EXPECT_EQ(call(alice_, "DELETE", "/projects/big0").status, 204);
  // The very body alice was refused, which shows that its size alone was not the reason.
  EXPECT_EQ(call(bob_, "POST", "/projects", big).status, 200);
}

// What the community module holds of the published posts: no bodies, and only the newest that
// fit both bounds, dropped exactly as keptWith told the store to drop them.
TEST(PublishedPostsTest, AreHeldWithoutTheirBodiesAndOnlyAsTheStoreKeepsThem) {
  // Sizes are given as parts of the byte bound, so the cases hold whatever its value is.
  const std::size_t quarter = community::kMaxPublishedBytes / 4;
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;  // stored bytes of each post, oldest first
    // How many posts are left at the end. In each case that leaves out post0, which the checks
    // below rely on.
    std::size_t held;
  };
  // Traced for the last case: three quarters and one quarter fill the bound exactly and both stay;
  // the next 10 bytes push out the large post, and the last 10 fit, leaving 3. Reaching the bound
  // is allowed, as the six quarters ending at 4 show too.
  const std::vector<Case> cases{
      {"more than the count bound of small posts", std::vector<std::size_t>(community::kMaxPublishedPosts + 3, 1024),
       community::kMaxPublishedPosts},
      {"large posts past the byte bound", std::vector<std::size_t>(6, quarter), 4},
      {"one post that fills the bound pushes out all others", {10, 10, community::kMaxPublishedBytes}, 1},
      {"small posts after a large one", {quarter * 3, quarter, 10, 10}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    community::Published published;
    community::PostRef oldest;
    for (std::size_t i = 0; i < c.sizes.size(); ++i) {
      community::Post post;
      post.id = "post" + std::to_string(i);
      post.json = {{"post_id", post.id}, {"data", {{"matrix", std::string(1024, 'x')}}}};
      // Set by hand and unrelated to the length of the json above, so the byte bound is reached
      // without building bodies of that size.
      post.storedBytes = c.sizes[i];
      // Asked before the post is added, in the order a caller needs: the store is told how many to
      // keep, then the list must come out at the same number after every single post, not only at
      // the end.
      const std::size_t kept = published.keptWith(post.storedBytes);
      published.add(std::move(post));
      EXPECT_EQ(published.size(), kept) << "as the store was told to keep, after post " << i;
      // Taken while post0 is still in the list; later it can no longer be found there.
      if (i == 0) oldest = published.find("post0");
    }
    EXPECT_EQ(published.size(), c.held);
    EXPECT_LE(published.bytes, community::kMaxPublishedBytes);
    const std::string newest = "post" + std::to_string(c.sizes.size() - 1);
    ASSERT_NE(published.find(newest), nullptr);
    EXPECT_TRUE(published.find(newest)->json.is_null()) << "the body is the store's";
    EXPECT_EQ(published.find("post0"), nullptr) << "dropped with the store's oldest";
    ASSERT_NE(oldest, nullptr);
    // The reference shares ownership of the post, so dropping it from the list must not invalidate
    // what a request is still reading.
    EXPECT_EQ(oldest->id, "post0") << "a post a request holds outlives its leaving the list";
  }
}

// The rows a module keeps to find a record again name it while it is kept, and nothing after.
TEST_F(RecordBoundsTest, ARecordIsFoundByItsRowUntilItIsDropped) {
  const char* kEvents = "some_events.json";
  // An empty collection reports row 0, and asking for a row that does not exist gives no value
  // rather than an error.
  EXPECT_EQ(state().newestRow(kEvents), 0);
  EXPECT_EQ(state().recordAt(kEvents, 1), std::nullopt);
  // Three records with room for two: n = 0 is dropped when n = 2 arrives.
  for (int i = 0; i < 3; ++i) state().appendRecord(kEvents, {{"n", i}}, 2);
  std::vector<std::pair<std::int64_t, json>> visited;
  state().forEachRecord(kEvents, [&](std::int64_t row, const json& record) { visited.emplace_back(row, record); });
  ASSERT_EQ(visited.size(), 2u);
  EXPECT_EQ(visited[0].second, json({{"n", 1}}));
  // Records are visited from oldest to newest, so the last visited row is the newest one.
  EXPECT_EQ(visited[1].first, state().newestRow(kEvents));
  EXPECT_EQ(state().recordAt(kEvents, visited[1].first), json({{"n", 2}}));
  // Rows follow one another, so the one before the oldest kept belonged to n = 0. It is not handed
  // on to another record.
  EXPECT_EQ(state().recordAt(kEvents, visited[0].first - 1), std::nullopt) << "the dropped oldest";
}

TEST_F(RecordBoundsTest, APublishedPostIsServedWholeFromTheStoreAlsoAfterARestart) {
  // A post is published from a project, so alice first makes one from the sample post; its drawing
  // id and matrix travel along and are checked below.
  const HttpReply created = call(alice_, "POST", "/projects/from-post/p1");
  ASSERT_EQ(created.status, 200) << created.body;
  const std::string project = created.json()["project_id"];
  const HttpReply published = call(alice_, "POST", "/projects/" + project + "/publish");
  ASSERT_EQ(published.status, 200) << published.body;
  const std::string post = published.json()["post_id"];

  // The same checks run twice, before and after a restart, and must not depend on anything the
  // first server held in memory.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "as published" : "after a restart");
    const json feed = call(bob_, "GET", "/recommendation/posts/recent?size=5").json();
    ASSERT_FALSE(feed["data"].empty());
    // The new post comes before the sample, whose created_at is far older.
    EXPECT_EQ(feed["data"][0]["post_id"], post);
    EXPECT_EQ(feed["data"][0]["data"]["pixel_drawing_id"], "d1");
    const json byId = call(bob_, "POST", "/social/posts", json{{"ids", {post}}}.dump()).json();
    ASSERT_EQ(byId.size(), 1u);
    // The list in memory holds no bodies, so the matrix can only be right if it was read back from
    // the store.
    EXPECT_EQ(byId[0]["data"]["matrix"], json::parse("[[1]]"));
    EXPECT_EQ(call(bob_, "POST", "/projects/from-post/" + post).status, 200) << "a project of the published post";
    if (run == 0) {
      // The old server is destroyed before the new one opens the same state.
      server_.reset();
      startServer();
    }
  }
}

}  // namespace
}  // namespace dotwell::services::test

namespace dotwell::services::test {
namespace {

TEST_F(RecordBoundsTest, APageOfPostsIsBoundedInBytesAndPagingReachesEveryPost) {
  // Three publications of 4 MiB (kept as an earlier run left them): a page of twenty carries what
  // fits its bytes, and the cursor goes on from the first post left out.
  const std::string filler(4 * 1024 * 1024, 'x');
  std::vector<std::string> published;
  for (int i = 0; i < 3; ++i) {
    json post = json::parse(kPost);
    post["post_id"] = "published-" + std::to_string(i);
    // 100, 101 and 102 all lie after the sample's 5, so the feed runs published-2, published-1,
    // published-0, p1.
    post["created_at"] = 100 + i;
    post["data"]["filler"] = filler;
    post["author"] = {{"profile_id", alice_.id}, {"username", "alice"}};
    state().appendRecord(community::kPublishedFile, post, community::kMaxPublishedPosts);
    published.push_back(post["post_id"]);
  }
  // The posts went into the store behind the running server's back; the new one reads them when it
  // starts.
  server_->stop();
  startServer();
  std::vector<std::string> seen;
  std::string cursor;
  int pages = 0;
  // The cap ends the test if the cursor should never become empty.
  for (int page = 0; page < 10; ++page) {
    ++pages;
    const HttpReply reply = call(bob_, "GET", "/recommendation/posts/recent?size=20&page_cursor=" + cursor);
    ASSERT_EQ(reply.status, 200) << reply.body.substr(0, 200);
    const json body = reply.json();
    // A page carries at least one post even if that post alone is past the page's bytes; an empty
    // page would leave the reader stuck.
    EXPECT_GE(body["data"].size(), 1u);
    // The 4096 bytes allow for what the reply holds besides its posts.
    EXPECT_TRUE(body["data"].size() == 1 || reply.body.size() <= community::kMaxPageBytes + 4096)
        << "past its first post a page's bytes are bounded: " << reply.body.size() << " bytes";
    for (const auto& post : body["data"]) seen.push_back(post["post_id"]);
    EXPECT_EQ(body["total"], 4) << "the sample post too";
    // The cursor goes back unchanged in the next request. It is empty for the first page and empty
    // again once nothing is left.
    cursor = body["next_page_cursor"];
    if (cursor.empty()) break;
  }
  EXPECT_GE(pages, 2) << "12 MiB of posts are more than one page carries";
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + 3),
            std::vector<std::string>(published.rbegin(), published.rend()))
      << "newest first, none left out";
}

TEST_F(RecordBoundsTest, TheProjectsOfEveryAccountOfOneClientAreBoundedInBytesTogether) {
  // The client (every account here signs up from 127.0.0.1) has nearly used its bound already, as
  // a run of many accounts would have left it.
  state().writeMembers(community::kProjectBytesFile,
                       {{"client/127.0.0.1", json(community::kMaxProjectBytesPerClient - 8 * 1024)}});
  // The filler makes up nearly the whole record, so the sizes below can be added up roughly,
  // leaving a little for the other fields.
  const auto project = [](std::size_t bytes) {
    return R"({"type":"pixel_drawing","data":{"filler":")" + std::string(bytes, 'x') + R"("}})";
  };
  // Takes about 4 of the 8 KiB left to the client.
  ASSERT_EQ(call(alice_, "POST", "/projects", project(4 * 1024)).status, 200);
  // 6 KiB no longer fit in what remains of the 8, though bob himself has stored nothing yet.
  const HttpReply refused = call(bob_, "POST", "/projects", project(6 * 1024));
  EXPECT_EQ(refused.status, 413) << "another account of the same client is held to the client's bound";
  EXPECT_NE(refused.body.find("this client's users"), std::string::npos) << refused.body;
  EXPECT_EQ(call(bob_, "POST", "/projects", project(1024)).status, 200) << "what still fits";

  // A user whose data goes takes their projects' bytes off the client.
  ASSERT_EQ(call(alice_, "DELETE", "/social/profiles/me").status, 204);
  // The same size that was refused before: of the 8 KiB only bob's 1 is still taken, so about 7
  // are free.
  EXPECT_EQ(call(bob_, "POST", "/projects", project(6 * 1024)).status, 200);
}

TEST_F(RecordBoundsTest, StoredFilesAreBoundedInBytesPerUserAndPerClientAlsoAfterARestart) {
  // Files are counted at their declared size when made (16 MiB, the largest one), per user and per
  // network address: one token cannot fill the disk, nor can many accounts signed up from one place.
  constexpr std::int64_t kFile = MurraFilesModule::kMaxFileBytes;
  // Only declares a file and returns the status. No content is sent, which shows that the declared
  // size is what counts and keeps the test quick.
  const auto makeFile = [&](const User& user) {
    return call(user, "POST", "/murra-files/file",
                json{{"mime_type", "application/octet-stream"}, {"name", "f"}, {"size", kFile}, {"expire_in", 60}}
                    .dump())
        .status;
  };
  // The number of largest files one user may declare; one more goes past the bound.
  const int perUser = static_cast<int>(MurraFilesModule::kMaxBytesPerUser / kFile);
  for (int i = 0; i < perUser; ++i) ASSERT_EQ(makeFile(alice_), 200) << i;
  EXPECT_EQ(makeFile(alice_), 413) << "past the user's bound";
  EXPECT_EQ(makeFile(bob_), 200) << "another user's bytes are their own";

  // More accounts from the same client reach the client's bound.
  const int perClient = static_cast<int>(MurraFilesModule::kMaxBytesPerClient / kFile);
  // What the client has used so far: all of alice's files and bob's one.
  int made = perUser + 1;
  // Each new account declares files until it meets its own bound, then the next takes over. The
  // count is tested before each request, so the loop stops at the client's bound without going
  // past it; ten accounts are the limit if that is not reached.
  for (int account = 0; made < perClient && account < 10; ++account) {
    const User more = signUp("more-" + std::to_string(account));
    while (made < perClient && makeFile(more) == 200) ++made;
  }
  // Exactly the client's bound was reached, so no request was refused too early.
  EXPECT_EQ(made, perClient);
  // This account has declared nothing before, so its own bound cannot be the reason.
  EXPECT_EQ(makeFile(signUp("one-more")), 413) << "past the client's bound, whatever the account";

  server_->stop();
  startServer();
  EXPECT_EQ(makeFile(alice_), 413) << "what was counted outlives a restart";
}

}  // namespace
}  // namespace dotwell::services::test
