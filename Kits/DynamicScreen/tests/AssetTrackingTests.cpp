// Asset and web-page load tracking, the asset loader's address choice, and image loads through the
// loader (scripted provider, and a provider over loopback HTTP).
#include "ScreenTestDoubles.h"

#include <DynamicScreen/AssetLoader.h>
#include <DynamicScreen/DistantAssetActivityListenerImpl.h>
#include <DynamicScreen/WebViewActivityListenerImpl.h>

#include <DynamicScreenCore/PageViewTypeParameter.h>
#include <DynamicView/DynamicViewError.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using screen_test::RecordingTracker;

// Written in upper case while the expected events hold lower case, so the tests also prove that
// identifiers are lowered on the way out.
const platform::Uuid kTrackedContainer = *platform::Uuid::parse("AAAAAAAA-0000-4000-8000-000000000001");
const platform::Uuid kTrackedConfiguration = *platform::Uuid::parse("AAAAAAAA-0000-4000-8000-000000000002");

// A complete info dictionary; just the attempt identifier varies between reports. Leaving out the
// other keys makes the listener reject the report, as the broken-info test shows.
AssetLoadInfo infoFor(std::string attempt) {
  return {{"attemptId", std::move(attempt)}, {"providerName", "Pipe"}, {"providerVersion", "2.1"}, {"screenName", "p"}};
}

// Sets both identifiers up front so that reports get through. A test of unset identifiers has to
// build its own listener.
struct AssetListenerFixture : ::testing::Test {
  AssetListenerFixture() {
    listener.setPageContainerId(kTrackedContainer);
    listener.setConfigurationId(DynamicConfigurationId(kTrackedConfiguration));
  }
  // Must stay declared before the listener, whose initializer copies this pointer; members are
  // initialized in declaration order.
  std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
  DistantAssetActivityListenerImpl listener{tracker, "install-1", "4.2", "9.9"};
  platform::net::URL url = *platform::net::URL::parse("https://cdn.example/a.png");
  screen_test::ScopedScreenLog scopedLog;
};

// Sends one attempt and four outcomes, then checks them by position: index 0 is the attempt, 1 and
// 2 are the successes, 3 and 4 the failures.
TEST_F(AssetListenerFixture, ReportsBecomeAssetEventsWithDetailsAsText) {
  listener.onAssetLoadAttemptForURL(url, infoFor("att-1"));
  listener.onAssetLoadSuccessForURL(url, 0.25, infoFor("att-1"), AssetLoadSuccessDataSource::cache);
  listener.onAssetLoadSuccessForURL(url, 0.5, infoFor("att-2"), AssetLoadSuccessDataSource::network);
  // 1.9996 seconds must come out as 1999 milliseconds, which shows that the fraction is cut off
  // and not rounded. The null error checks the fallback reason.
  listener.onAssetLoadFailureForURL(url, 1.9996, nullptr, infoFor("att-3"));
  listener.onAssetLoadFailureForURL(url, 0.001, std::make_exception_ptr(DynamicViewError(1, "offline")),
                                    infoFor("att-4"));

  const auto events = tracker->snapshot();
  // A fatal check, because the lines below index into the list.
  ASSERT_EQ(events.size(), 5u);
  const auto& attempt = events[0];
  EXPECT_EQ(attempt["eventType"], "distant_asset_loading_started");
  // Asset events carry format version 3, while web-page events carry 1.
  EXPECT_EQ(attempt["formatVersion"], 3);
  EXPECT_EQ(attempt["ds_sdk_version"], "9.9");
  EXPECT_EQ(attempt["pageContainerUuid"], "aaaaaaaa-0000-4000-8000-000000000001");
  EXPECT_EQ(attempt["dynamicConfigurationId"], "aaaaaaaa-0000-4000-8000-000000000002");
  EXPECT_EQ(attempt["loaderImplementationName"], "Pipe");
  // An attempt has no outcome yet, so the key is absent rather than empty.
  EXPECT_FALSE(attempt.contains("details"));
  // The first success reuses att-1, so start and outcome must share one identifier. Comparing the
  // two events avoids relying on how that identifier is written.
  EXPECT_EQ(events[1]["attemptId"], attempt["attemptId"]);

  struct DetailsCase {
    std::size_t index;
    const char* eventType;
    const char* details;
  };
  // The expected details are exact text, key order and spelling included. A cache hit is reported
  // as local and a network load as remote.
  for (const auto& c :
       {DetailsCase{1, "distant_asset_loading_succeeded", R"({"elapsed_time":250,"data_source":"local"})"},
        DetailsCase{2, "distant_asset_loading_succeeded", R"({"elapsed_time":500,"data_source":"remote"})"},
        DetailsCase{3, "distant_asset_loading_failed", R"({"error_reason":"unkown","elapsed_time":1999})"},
        DetailsCase{4, "distant_asset_loading_failed", R"({"error_reason":"offline","elapsed_time":1})"}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(events[c.index]["eventType"], c.eventType);
    // Details have to be a string holding JSON; a nested object with the same content would not
    // do.
    ASSERT_TRUE(events[c.index]["details"].is_string());
    EXPECT_EQ(events[c.index]["details"], c.details);
  }
}

TEST_F(AssetListenerFixture, BrokenInfoOrUnsetIdsAreLoggedAndDropped) {
  // The provider and screen names are missing here, so the attempt is logged and goes no further.
  listener.onAssetLoadAttemptForURL(url, {{"attemptId", "x"}});
  EXPECT_TRUE(scopedLog.log->contains("onImageLoadAttempt: Unexpected info format"));

  // Shares the fixture's tracker but never gets identifiers. The single empty check below
  // therefore covers both the broken info and this report.
  DistantAssetActivityListenerImpl fresh{tracker, "i", "a", "s"};
  fresh.onAssetLoadSuccessForURL(url, 1, infoFor("y"), AssetLoadSuccessDataSource::network);
  EXPECT_TRUE(tracker->snapshot().empty());
  EXPECT_TRUE(scopedLog.log->contains("onImageLoadSuccess"));
}

TEST(WebViewTrackingTest, LoadReportsCarryElapsedAndErrorOnlyWhereTheyApply) {
  screen_test::ScopedScreenLog scopedLog;
  auto tracker = std::make_shared<RecordingTracker>();
  // The event sender may be null here, because load reports go to the performance tracker and
  // never touch it.
  WebViewActivityListenerImpl listener{tracker, "install-1", "4.2", "9.9", nullptr};
  const auto url = *platform::net::URL::parse("https://pages.example/survey");
  // Sent before the identifiers are set. The same call is repeated once they are, and the later
  // count of three shows that this first one was dropped and not replayed.
  listener.onWebPageLoadStarted(url, "w-1");
  EXPECT_TRUE(tracker->snapshot().empty()) << "no identifiers yet";
  EXPECT_TRUE(scopedLog.log->contains("ds3_wpl_page_load_started"));

  listener.setPageContainerId(kTrackedContainer);
  listener.setConfigurationId(DynamicConfigurationId(kTrackedConfiguration));
  listener.onWebPageLoadStarted(url, "w-1");
  listener.onWebPageLoadFailed(url, "w-1", 2.5, nullptr);
  // 0.1239 seconds is 123.9 milliseconds and is expected as 123, so the fraction is cut off here
  // too.
  listener.onWebPageLoadFinished(url, "w-2", 0.1239);
  const auto events = tracker->snapshot();
  ASSERT_EQ(events.size(), 3u);
  // Compared as exact text: slashes are escaped and the key order is fixed. The start event has
  // neither elapsed time nor error, and the finish event has no error; those keys are left out
  // instead of being written as null.
  const char* expected[] = {
      R"({"web_page_url":"https:\/\/pages.example\/survey","page_container_uuid":"aaaaaaaa-0000-4000-8000-000000000001"})",
      R"({"elapsed_ms_since_started":2500,"web_page_url":"https:\/\/pages.example\/survey","error_message":"unknown","page_container_uuid":"aaaaaaaa-0000-4000-8000-000000000001"})",
      R"({"elapsed_ms_since_started":123,"web_page_url":"https:\/\/pages.example\/survey","page_container_uuid":"aaaaaaaa-0000-4000-8000-000000000001"})",
  };
  const char* names[] = {"ds3_wpl_page_load_started", "ds3_wpl_page_load_failed", "ds3_wpl_page_load_finished"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events[i]["eventType"], names[i]);
    EXPECT_EQ(events[i]["details"], expected[i]);
    EXPECT_EQ(events[i]["formatVersion"], 1);
    EXPECT_FALSE(events[i].contains("pageContainerUuid")) << "the container travels in the details only";
  }
}

TEST(AssetLoaderTest, URLDictionaryKeysAreDecimalIntegers) {
  // Seven entries shrink to four: the number value is dropped, and three keys that do not parse to
  // a usable integer share key 0. A leading plus is accepted, so +3 becomes 3.
  const auto map = AssetLoader::imageURLDictionary(nlohmann::json::parse(
      R"({"2":"two","+3":"three","-1":"minus","x":"junk","":"empty","4":4,"99999999999999999999":"big"})"));
  // Used for its size alone; the keys are checked one by one below, with key 0 checked for
  // presence.
  const ImageURLMap expected{{2, "two"}, {3, "three"}, {-1, "minus"}, {0, "big"}};
  // "x", "" and the overflowing key all land on 0; the last of them wins.
  EXPECT_EQ(map.at(2), "two");
  EXPECT_EQ(map.at(3), "three");
  EXPECT_EQ(map.at(-1), "minus");
  EXPECT_TRUE(map.contains(0));
  EXPECT_FALSE(map.contains(4)) << "a number value is dropped";
  EXPECT_EQ(map.size(), expected.size());
  // A null JSON value gives an empty map instead of an error.
  EXPECT_TRUE(AssetLoader::imageURLDictionary(nlohmann::json()).empty());
}

// The cases agree on one rule: take the highest key that does not exceed the screen scale, looking
// in the pad map first on a pad and then in the phone map.
TEST(AssetLoaderTest, URLChoiceByIdiomAndScale) {
  using Idiom = ScreenTraits::Idiom;
  struct ChoiceCase {
    const char* label;
    ScreenTraits traits;
    ImageURLMap phone;
    ImageURLMap pad;
    // No value means that no address fits the screen.
    std::optional<std::string> chosen;
  };
  // In the first case scale 3 finds keys 1 and 2 and takes 2. In the third, a pad at scale 2 takes
  // pad key 1 although the phone map has an exact 2, so idiom outranks scale. A key above the
  // scale is never taken, which leaves the last two cases without a result.
  const std::vector<ChoiceCase> cases{
      {"3x phone takes the next lower key", {3, Idiom::phone}, {{1, "p1"}, {2, "p2"}}, {}, "p2"},
      {"3x phone exact key", {3, Idiom::phone}, {{3, "p3"}}, {}, "p3"},
      {"2x pad prefers a lower pad key", {2, Idiom::pad}, {{2, "p2"}}, {{1, "t1"}}, "t1"},
      {"2x pad falls back to phone", {2, Idiom::pad}, {{2, "p2"}}, {}, "p2"},
      {"phone never reads pad keys", {3, Idiom::phone}, {}, {{3, "t3"}}, std::nullopt},
      {"higher keys only", {2, Idiom::phone}, {{3, "p3"}}, {}, std::nullopt},
      {"scale 0", {0, Idiom::phone}, {{1, "p1"}}, {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(AssetLoader::chooseURL(c.traits, c.phone, c.pad), c.chosen);
  }
}

// What one completion delivered. The call count lets a test tell a single completion from none or
// a repeated one.
struct LoadOutcome {
  bool hasImage = false;
  std::string error;
  int calls = 0;
};

struct AssetLoaderFixture : ::testing::Test {
  AssetLoaderFixture() {
    // The device profile is global state, and the addresses below sit under key 3, so the phone
    // profile is set before a load and again on teardown.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
    listener->setPageContainerId(kTrackedContainer);
    listener->setConfigurationId(DynamicConfigurationId(kTrackedConfiguration));
  }
  ~AssetLoaderFixture() override { platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone()); }

  // Runs one load to its end and returns what the completion saw. The pad map is always empty, so
  // the choice rests on the phone addresses.
  LoadOutcome load(AssetLoader& loader, ImageURLMap phone) {
    // Shared with the completion closure, so the record stays valid for as long as the closure
    // exists.
    auto outcome = std::make_shared<LoadOutcome>();
    auto task = loader.loadImage(std::move(phone), {}, infoFor("a"), [outcome](auto image, std::exception_ptr error) {
      ++outcome->calls;
      outcome->hasImage = image != nullptr;
      if (error) outcome->error = platform::describeError(error);
    });
    loop.await(std::move(task));
    return *outcome;
  }

  platform::test::TestLoop loop;
  std::shared_ptr<RecordingTracker> tracker = std::make_shared<RecordingTracker>();
  std::shared_ptr<DistantAssetActivityListenerImpl> listener = std::make_shared<DistantAssetActivityListenerImpl>(
      tracker, "i", "a", "s");
  std::shared_ptr<screen_test::ScriptedImageProvider> provider = std::make_shared<screen_test::ScriptedImageProvider>();
  // Declared last because it takes the provider and the listener, and the listener in turn takes
  // the tracker.
  AssetLoaderInteractor loader{provider, listener};
};

// Covers the possible ends of a load in turn: from cache, from network, failed, and no usable
// address. Each load is awaited before the next begins, so the event order is fixed and can be
// compared unsorted.
TEST_F(AssetLoaderFixture, CacheNetworkFailureAndNoURL) {
  provider->cache["https://c.example/cached.png"] = true;
  provider->network["https://c.example/net.png"] = true;

  auto cached = load(loader, {{3, "https://c.example/cached.png"}});
  EXPECT_TRUE(cached.hasImage);
  EXPECT_TRUE(provider->loads.empty()) << "a cached image never reaches the network";

  auto fetched = load(loader, {{3, "https://c.example/net.png"}});
  EXPECT_TRUE(fetched.hasImage);

  // This address is in neither scripted table, so the provider fails the load and its error text
  // must reach the completion.
  auto failed = load(loader, {{3, "https://c.example/missing.png"}});
  EXPECT_FALSE(failed.hasImage);
  EXPECT_EQ(failed.error, "not found: https://c.example/missing.png");

  const auto before = tracker->snapshot().size();
  // An empty map and an address that does not parse end alike: the completion still runs once,
  // with neither image nor error. A caller must not take a missing error for success.
  for (ImageURLMap urls : {ImageURLMap{}, ImageURLMap{{3, "not a url"}}}) {
    auto none = load(loader, urls);
    EXPECT_EQ(none.calls, 1);
    EXPECT_FALSE(none.hasImage);
    EXPECT_TRUE(none.error.empty());
  }
  EXPECT_EQ(tracker->snapshot().size(), before) << "no address: the listener hears nothing";

  std::vector<std::string> types;
  for (const auto& e : tracker->snapshot()) types.push_back(e["eventType"]);
  EXPECT_EQ(types, (std::vector<std::string>{"distant_asset_loading_started", "distant_asset_loading_succeeded",
                                             "distant_asset_loading_started", "distant_asset_loading_succeeded",
                                             "distant_asset_loading_started", "distant_asset_loading_failed"}));
  // Positions 1 and 3 are the two success events: the cached load first, then the network one.
  EXPECT_NE(tracker->snapshot()[1]["details"].get<std::string>().find("local"), std::string::npos);
  EXPECT_NE(tracker->snapshot()[3]["details"].get<std::string>().find("remote"), std::string::npos);
}

// The first group yields one address: the phone takes key 3 over key 2, and the pad-only image
// adds nothing. The second group yields none, yet the provider is still called, with an empty
// list.
TEST_F(AssetLoaderFixture, PreloadCallsTheProviderOncePerGroupEvenWhenEmpty) {
  auto withURLs = std::make_shared<PageViewImageTypeParameter>();
  withURLs->iPhoneURLs = ImageURLMap{{2, "https://c.example/2.png"}, {3, "https://c.example/3.png"}};
  auto padOnly = std::make_shared<PageViewImageTypeParameter>();
  padOnly->iPadURLs = ImageURLMap{{3, "https://c.example/pad.png"}};
  loop.await(loader.preloadAssets({{withURLs, padOnly}, {padOnly}}));
  auto preloads = provider->preloads;
  // Sorting removes any dependence on the order in which groups are preloaded; the empty list then
  // comes first.
  std::sort(preloads.begin(), preloads.end());
  EXPECT_EQ(preloads, (std::vector<std::vector<std::string>>{{}, {"https://c.example/3.png"}}));
  EXPECT_TRUE(tracker->snapshot().empty()) << "preloading reports nothing";
}

/// Loads over HTTP; a status other than 200 is an error.
class LoopbackImageProvider final : public DistantAssetProvider {
 public:
  std::string providerName() const override { return "loopback"; }
  std::string providerVersion() const override { return "1"; }
  // Never a cache hit, so each load has to go to the server.
  ImagePtr cachedImage(const platform::net::URL&) const override { return nullptr; }
  // The co_return makes this a coroutine; without it the function would have to return a task
  // built elsewhere.
  platform::Task<void> preloadImages(std::vector<platform::net::URL>) override { co_return; }
  // The address is taken by value so that the coroutine owns it across the suspension below.
  platform::Task<ImagePtr> loadImage(platform::net::URL url) override {
    auto fetch = client.data(platform::net::URLRequest(url));
    auto response = co_await std::move(fetch);
    // The HTTP client hands back a 404 as an ordinary response, so the status is turned into an
    // exception here for the loader to report as a failure.
    if (response.statusCode() != 200) throw std::runtime_error("status " + std::to_string(response.statusCode()));
    // The body is ignored and a ready-made image returned, which is why the server can answer with
    // plain text.
    co_return screen_test::ScriptedImageProvider::image();
  }
  platform::net::HTTPClient client;
};

TEST_F(AssetLoaderFixture, LoadsOverLoopbackAndReportsHTTPFailures) {
  platform::test::LoopbackServer server;
  server.on("GET", "/img/ok.png", platform::test::LoopbackAnswer::text("png-bytes"));
  server.on("GET", "/img/gone.png", platform::test::LoopbackAnswer::text("gone", 404));
  auto http = std::make_shared<LoopbackImageProvider>();
  // Only the provider differs from the fixture's loader; reports still reach the same tracker
  // through the shared listener.
  AssetLoaderInteractor overHTTP{http, listener};

  // Atomic because the two loads run on a thread pool and may complete at the same time.
  auto images = std::make_shared<std::atomic<int>>(0);
  auto errors = std::make_shared<std::atomic<int>>(0);
  for (const char* path : {"/img/ok.png", "/img/gone.png"}) {
    auto task = overHTTP.loadImage({{3, server.baseURL() + path}}, {}, infoFor(path),
                                   [images, errors](auto image, std::exception_ptr error) {
                                     if (image) ++*images;
                                     if (error) ++*errors;
                                   });
    // Both loads are started without waiting in between, so they may overlap.
    platform::spawn(platform::ioPool(), std::move(task));
  }
  // Each completion raises one counter, so a sum of two means both are done. The tracker is read
  // straight after, which relies on a load's outcome being reported before its completion runs.
  loop.runUntil([&] { return *images + *errors == 2; });
  EXPECT_EQ(*images, 1);
  EXPECT_EQ(*errors, 1);
  // Both completions ran on pool threads; the listener saw an attempt and an outcome for each.
  std::vector<std::string> types;
  for (const auto& e : tracker->snapshot()) types.push_back(e["eventType"]);
  // The loads can interleave in any order, so the types are compared sorted.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<std::string>{"distant_asset_loading_failed", "distant_asset_loading_started",
                                             "distant_asset_loading_started", "distant_asset_loading_succeeded"}));
  // One request per load: the 404 is not tried again.
  EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace orvik
