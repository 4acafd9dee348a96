// The catalog readers against the local services: each reads its own key of the catalog file,
// memoises what it read (an empty list too), and after a failure memoises nothing and tries
// again; posts come from the community bridge.
#include "ContentFixture.h"

#include <Content/MurraBridge.h>

#include <Platform/Core/DateTime.h>
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Net/URLError.h>

#include <gmock/gmock.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// The events overlap on purpose: "snow" runs from 1 December up to 1 January and "winter" from 10
// up to 17 December, yet "winter" comes first in the file. "snow" has no reward_post_id, one list
// is empty, and the last key belongs to no reader used here.
constexpr const char* kFullCatalog = R"({
  "recommended_drawings": {"categories": ["animals", "food"], "post_ids": ["p1", "p2"]},
  "surprise_me_prompts": ["a red fox", "a tea cup"],
  "secret_drawings": ["s1"],
  "rewarded_locked_drawings": [],
  "gifts": ["g1", "g2"],
  "short_events": [
    {"event_id": "winter", "event_title": "Winter", "post_ids": ["w1", "w2"],
     "foreground_thumbnail_post_id": "w1", "reward_post_id": "w9", "background_color": "#AABBCC",
     "inclusive_start_date": {"year": 2026, "month": 12, "day": 10},
     "exclusive_end_date": {"year": 2026, "month": 12, "day": 17}},
    {"event_id": "snow", "event_title": "Snow", "post_ids": [],
     "foreground_thumbnail_post_id": "x", "background_color": "#FFFFFF",
     "inclusive_start_date": {"year": 2026, "month": 12, "day": 1},
     "exclusive_end_date": {"year": 2027, "month": 1, "day": 1}}
  ],
  "daily_drawings": {"months": [{"year": 2026, "month": 12, "post_ids": ["d1", "d2"]}]},
  "unrelated": {"anything": [1, 2, 3]}
})";

class ContentReadersTest : public ContentFixture {
 protected:
  // The base SetUp has to run first, as it starts the server and builds client_. The zone can be
  // set afterwards because the configuration reads zone_ through a callback instead of copying it.
  void SetUp() override {
    ContentFixture::SetUp();
    zone_ = "Europe/Berlin";
  }
  // Removes the catalog file but leaves the manifest, so the id still resolves and only a download
  // would fail.
  void removeCatalog() { std::filesystem::remove(contentDir() / "raw_files" / kCatalogId); }
  platform::Date berlinMidnight(int y, unsigned m, unsigned d) {
    return platform::startOfDay({y, m, d}, "Europe/Berlin");
  }
};

TEST_F(ContentReadersTest, EachReaderReadsItsKeyAndMemoisesIt) {
  serveCatalog(kFullCatalog);
  // The expected record lists the post ids first and the categories second, the reverse of their
  // order in the JSON.
  EXPECT_EQ(await(client_->catalogConfig()), (ContentClient::CatalogConfig{{"p1", "p2"}, {"animals", "food"}}));
  EXPECT_THAT(await(client_->surprisePrompts()), ElementsAre("a red fox", "a tea cup"));
  EXPECT_THAT(await(client_->secretDrawingIds()), ElementsAre("s1"));
  EXPECT_TRUE(await(client_->rewardedLockedDrawingIds()).empty());
  EXPECT_THAT(await(client_->giftIds()), ElementsAre("g1", "g2"));
  const auto months = await(client_->dailyMonths());
  ASSERT_EQ(months.size(), 1u);
  EXPECT_EQ(months[0], (DailyMonth{2026, 12, {"d1", "d2"}}));
  const auto events = await(client_->shortEvents());
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].rewardPostId, "w9");
  // "snow" has no reward, which the record shows as empty text.
  EXPECT_EQ(events[1].rewardPostId, "");
  EXPECT_EQ(events[0].startDate, berlinMidnight(2026, 12, 10));
  // The end is the midnight that opens 17 December, so the 16th is the last full day of the event.
  EXPECT_EQ(events[0].endDate, berlinMidnight(2026, 12, 17));

  // With the file gone every reader still answers from its memo (the empty list included).
  removeCatalog();
  EXPECT_EQ(await(client_->catalogConfig()).shortlist, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_TRUE(await(client_->rewardedLockedDrawingIds()).empty());
  EXPECT_EQ(await(client_->giftIds()).size(), 2u);
  EXPECT_EQ(await(client_->shortEvents()).size(), 2u);
  EXPECT_EQ(await(client_->dailyMonths()).size(), 1u);
}

// The development configuration's hosts come from the local-services setting when it is made, so
// a server on a free port is reached without naming it; production hosts never move.
TEST_F(ContentReadersTest, TheDevelopmentConfigurationReachesTheLocalServicesSetting) {
  serveCatalog(kFullCatalog);
  // The setting ends in a slash while the expected URLs below have a single one, so the
  // configuration has to join them without doubling it. The object must be alive when
  // defaultConfiguration runs, because the hosts are picked up at that moment.
  const platform::ScopedLocalServices local(server_->baseUrl() + "/");
  auto development = ContentClient::defaultConfiguration(false, "app-token");
  EXPECT_EQ(development.fastly, server_->baseUrl() + "/raw_files");
  EXPECT_EQ(development.remoteConfigDevelopmentURL, server_->baseUrl() + "/remote-config");
  EXPECT_EQ(development.creationBase, server_->baseUrl());
  // Made under the same setting, to show that the production hosts ignore it.
  const auto production = ContentClient::defaultConfiguration(true, "app-token");
  EXPECT_EQ(production.fastly.find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(production.creationBase.find("127.0.0.1"), std::string::npos);

  // Only the three hosts are taken over from the development configuration. The defaults, session
  // and account manager stay those of the fixture, so the client keeps to the test's own state.
  auto test = configuration();
  test.fastly = development.fastly;
  test.remoteConfigDevelopmentURL = development.remoteConfigDevelopmentURL;
  test.creationBase = development.creationBase;
  auto client = std::make_shared<ContentClient>(test);
  EXPECT_THAT(await(client->giftIds()), ElementsAre("g1", "g2"));
}

TEST_F(ContentReadersTest, AbsentOptionalKeysGiveEmptyListsAndRequiredOnesFailEveryCall) {
  // Here gifts is null, short_events and daily_drawings are absent, and recommended_drawings is
  // present with empty lists. The first two give empty lists, the empty required lists are valid,
  // and the missing daily_drawings is an error.
  serveCatalog(R"({"gifts": null, "recommended_drawings": {"categories": [], "post_ids": []}})");
  EXPECT_TRUE(await(client_->giftIds()).empty());
  EXPECT_TRUE(await(client_->shortEvents()).empty());
  EXPECT_FALSE(await(client_->currentShortEvent()).has_value());
  EXPECT_TRUE(await(client_->catalogConfig()).categories.empty());
  // The second call shows that the failure was not memoised as an empty list, which would make it
  // return quietly.
  for (int call = 0; call < 2; ++call) EXPECT_THROW(await(client_->dailyMonths()), platform::json::JsonError);
}

TEST_F(ContentReadersTest, ABadValueUnderOneKeyFailsOnlyItsReader) {
  // One document serves all five readers. Three values are of the wrong type or incomplete, while
  // gifts and the empty months list are valid, so a reader must decode its own key without
  // checking the rest.
  serveCatalog(R"({"gifts": ["g1"], "secret_drawings": [1, 2], "recommended_drawings": "nope",
                   "short_events": [{"event_id": "e"}], "daily_drawings": {"months": []}})");
  EXPECT_THROW(await(client_->secretDrawingIds()), platform::json::JsonError);
  EXPECT_THROW(await(client_->catalogConfig()), platform::json::JsonError);
  EXPECT_THROW(await(client_->shortEvents()), platform::json::JsonError);
  EXPECT_THAT(await(client_->giftIds()), ElementsAre("g1"));
  EXPECT_TRUE(await(client_->dailyMonths()).empty());
}

TEST_F(ContentReadersTest, BrokenDownloadsThrowMemoiseNothingAndTheNextCallFetchesAgain) {
  struct Case {
    const char* name;
    int status;
    std::string body;
  };
  // The 500 row carries a complete, valid catalog: the status alone must make the download fail,
  // whatever the body holds.
  const Case cases[] = {
      {"truncated catalog", 200, std::string(kFullCatalog).substr(0, 120)},
      {"HTML error page", 200, "<html><head><title>502</title></head></html>"},
      {"server error with a JSON body", 500, kFullCatalog},
      {"missing file", 404, R"({"error":"no such file"})"},
  };
  serveCatalog(kFullCatalog);
  // Resolving the id first keeps that step out of the loop, so the failures below come from the
  // download of the catalog file.
  ASSERT_EQ(await(client_->resolveCatalogFileId()), kCatalogId);
  // A reader filled before the failures keeps its good value throughout.
  ASSERT_THAT(await(client_->giftIds()), ElementsAre("g1", "g2"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/raw_files/") + kCatalogId;
    // Each script serves one request, which the surprisePrompts call below uses up. That reader is
    // still unfilled, so it has to download on each pass.
    server_->script("GET", path, {.status = c.status, .body = c.body, .times = 1, .contentType = "text/html"});
    // The rows fail for different reasons, some by status and some by unreadable text, so the
    // exception type is left open.
    EXPECT_ANY_THROW(await(client_->surprisePrompts()));
    EXPECT_THAT(await(client_->giftIds()), ElementsAre("g1", "g2"));
  }
  // Nothing was memoised by the failures: the next call downloads the good file.
  EXPECT_THAT(await(client_->surprisePrompts()), ElementsAre("a red fox", "a tea cup"));
}

TEST_F(ContentReadersTest, NoConnectionThrowsAndALaterCallSucceeds) {
  auto c = configuration();
  // Only the file host is dead. The remote configuration still answers, so the id resolves and the
  // error comes from the download itself.
  c.fastly = "http://127.0.0.1:1/raw_files";
  ContentClient offline(c);
  serveCatalog(kFullCatalog);
  EXPECT_THROW(await(offline.giftIds()), platform::net::URLError);
  EXPECT_THAT(await(client_->giftIds()), ElementsAre("g1", "g2"));
}

TEST_F(ContentReadersTest, CurrentEventIsTheFirstRunningOneStartInclusiveEndExclusive) {
  serveCatalog(kFullCatalog);
  struct Case {
    platform::Date now;
    std::optional<std::string> expected;
  };
  // Walking through December: on the 1st only "snow" runs; on the 10th "winter" starts and wins by
  // its place in the file; one second before the 17th it still runs; at midnight of the 17th it is
  // over and "snow" returns until 1 January.
  const Case cases[] = {
      {berlinMidnight(2026, 11, 30), std::nullopt},  {berlinMidnight(2026, 12, 1), "snow"},
      {berlinMidnight(2026, 12, 10), "winter"},  // both run: the first in the file wins
      {berlinMidnight(2026, 12, 17) - 1s, "winter"}, {berlinMidnight(2026, 12, 17), "snow"},
      {berlinMidnight(2027, 1, 1), std::nullopt},
  };
  for (const auto& c : cases) {
    // The event list is memoised after the first pass, but which event is current has to be worked
    // out from the clock on each call, or the later rows would repeat the first answer.
    loop_.clock().setWallTime(c.now);
    const auto event = await(client_->currentShortEvent());
    EXPECT_EQ(event ? std::optional(event->id) : std::nullopt, c.expected) << platform::formatISO8601(c.now);
  }
}

TEST_F(ContentReadersTest, EventDatesAreLocalMidnightsOfTheDeviceZone) {
  // Set before the first read, because the events are memoised together with the dates computed
  // for them. New York's midnight in December is 05:00 UTC, six hours after Berlin's, so using the
  // wrong zone would show.
  zone_ = "America/New_York";
  serveCatalog(kFullCatalog);
  const auto events = await(client_->shortEvents());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events[0].startDate, platform::startOfDay({2026, 12, 10}, "America/New_York"));
}

// A bridge whose posts are set by the test.
class ReaderBridge final : public MurraBridge {
 public:
  // The outer loop runs over the ids, so posts come back in the order asked for and not in the
  // order stored; an unknown id adds nothing. The second argument plays no part here.
  platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string> ids, double) override {
    // Holds the client to calling the bridge on the main loop.
    platform::assertOnMainLoop();
    std::vector<DotwellPost> out;
    for (const auto& id : ids) {
      for (const auto& post : posts) {
        if (post.remoteId == id) out.push_back(post);
      }
    }
    co_return out;
  }
  // This override and the ones after it only satisfy the interface; fetching posts does not need
  // them.
  void rememberNativeCreatedProject(const std::string&) override {}
  std::string createProjectFromMlResult(const std::string&, const DrawingRaw&, const std::string&,
                                        const std::string&) override {
    return {};
  }
  void executeProjectCreate(const std::string&, const std::string&, const std::string&) override {}
  // To be filled before the client asks, since fetchPostsByRemoteIds reads it directly.
  std::vector<DotwellPost> posts;
};

// Builds a one-row drawing with the same cell twice, so the number identifies it later: cell 3
// gives the matrix {{3, 3}}.
DrawingRaw drawing(std::string id, std::int64_t cell) {
  return DrawingRaw{std::move(id), std::nullopt, {{"1", "#FF0000"}}, {{cell, cell}}};
}

TEST_F(ContentReadersTest, PostsComeFromTheBridgeInIdOrderAsCatalogPosts) {
  auto bridge = std::make_shared<ReaderBridge>();
  // Stored as book, one, empty, which differs from the order requested below, so the result shows
  // whose order is kept.
  bridge->posts = {
      DotwellPost{.localId = "l-book",
                  .remoteId = "book",
                  .type = "book",
                  .isBook = true,
                  .title = "A book",
                  .drawings = {drawing("pg1", 1), drawing("pg2", 2)},
                  .animationFileId = "anim",
                  .authorProfileId = "author-b"},
      DotwellPost{.localId = "l-one",
                  .remoteId = "one",
                  .type = "pixel_drawing",
                  .title = "One",
                  .drawings = {drawing("d1", 3), drawing("ignored", 4)},
                  .animationFileId = "anim-1",
                  .authorProfileId = "author-a",
                  .isReported = true},
      DotwellPost{.localId = "l-empty",
                  .remoteId = "empty",
                  .type = "pixel_drawing",
                  .title = "Nothing",
                  .authorProfileId = "author-c"},
  };
  auto c = configuration();
  // The callback holds its own shared pointer, which keeps the bridge alive for as long as the
  // client's configuration exists.
  c.bridge = [bridge] { return bridge; };
  ContentClient client(c);

  const auto posts = await(client.posts({"one", "missing", "empty", "book"}, 5));
  // Four ids give two posts: "missing" is unknown to the bridge, and "empty" has no drawings and
  // is dropped.
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].post_id, "one");
  EXPECT_EQ(posts[0].local_id, "l-one");
  EXPECT_EQ(posts[0].authorId, "author-a");
  EXPECT_TRUE(posts[0].reported);
  // A post that is no book takes its first drawing only; the second one, with cell 4, does not
  // appear.
  EXPECT_EQ(posts[0].data.matrix, (std::vector<std::vector<std::int64_t>>{{3, 3}}));
  EXPECT_EQ(posts[0].data.animation_file_id, "anim-1");
  EXPECT_FALSE(posts[0].data.pages);

  EXPECT_EQ(posts[1].post_id, "book");
  // A book keeps its drawings under pages and leaves the top-level colors and matrix unset. Its
  // animation id is left out as well, although the bridge post carries "anim".
  EXPECT_FALSE(posts[1].data.colors);
  EXPECT_FALSE(posts[1].data.matrix);
  EXPECT_FALSE(posts[1].data.animation_file_id);
  ASSERT_TRUE(posts[1].data.pages);
  ASSERT_EQ(posts[1].data.pages->size(), 2u);
  EXPECT_EQ((*posts[1].data.pages)[1].pixel_drawing_id, "pg2");
  // A bridge drawing supplies the page's id, colors and matrix, but the page gets no title.
  EXPECT_FALSE((*posts[1].data.pages)[1].title);

  EXPECT_TRUE(await(client.posts({}, 5)).empty());
  // Without a bridge there is nothing to give.
  EXPECT_TRUE(await(client_->posts({"one"}, 5)).empty());
}

}  // namespace
}  // namespace dotwell::test
