// The video element: replays on the virtual clock (0, 2 and -1 repeats), the shared asset cache
// with a fresh attempt per view, the "User-Agent", failure reports for answers that are no video,
// coming back to the app, and the loading overlay's fades.
#include <DynamicView/OrvikVideoPlayerLoaderView.h>
#include <DynamicView/OrvikVideoPlayerView.h>
#include <Platform/Core/Uuid.h>
#include <Platform/Media/VideoAsset.h>
#include <Platform/Media/VideoPlayer.h>
#include <Platform/Media/VideoView.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/ApplicationLifecycle.h>
#include <Platform/System/NotificationCenter.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using namespace std::chrono_literals;
namespace media = platform::media;

// Turns the three callbacks into one list, so a test can check the order of attempt, success and
// failure as well as their contents. Elapsed times are dropped, since they would vary from run to
// run.
struct RecordingAssetListener : DistantAssetActivityListener {
  // `source` is filled for a success only and the three error fields for a failure only; elsewhere
  // they keep their empty values.
  struct Report {
    std::string kind;  // "attempt", "success", "failure"
    std::string url;
    AssetLoadInfo info;
    std::optional<AssetLoadSuccessDataSource> source;
    int errorCode = 0;
    std::string errorDomain;
    std::string reason;
  };
  std::vector<Report> reports;

  void onAssetLoadAttemptForURL(const platform::net::URL& url, const AssetLoadInfo& info) override {
    reports.push_back({"attempt", url.string(), info, std::nullopt, 0, "", ""});
  }
  void onAssetLoadFailureForURL(const platform::net::URL& url, double, DynamicViewErrorRef error,
                                const AssetLoadInfo& info) override {
    Report r{"failure", url.string(), info, std::nullopt, 0, "", ""};
    // An exception pointer can be looked into only by rethrowing it, so the error must not be
    // null. An error of another type leaves code 0 and empty texts, which then fail the test's
    // comparisons instead of ending the callback with an exception.
    try {
      std::rethrow_exception(error);
    } catch (const VideoLoadError& e) {
      r.errorCode = e.code();
      r.errorDomain = std::string(VideoLoadError::domain());
      r.reason = e.userInfo().at("reason");
    } catch (...) {
    }
    reports.push_back(std::move(r));
  }
  void onAssetLoadSuccessForURL(const platform::net::URL& url, double, const AssetLoadInfo& info,
                                AssetLoadSuccessDataSource source) override {
    reports.push_back({"success", url.string(), info, source, 0, "", ""});
  }
  std::vector<std::string> kinds() const {
    std::vector<std::string> out;
    for (const auto& r : reports) out.push_back(r.kind);
    return out;
  }
};

// The clip is found relative to this source's folder, so the tests do not depend on the directory
// they are started from.
std::string videoElementClip() {
  return platform::readFile(
             platform::test::sourceFolder(__FILE__) / "../../../Resources/content/dynamicscreen/sample.mp4", 1 << 20)
      .value();
}

// The defaults describe a good video answer. A test changes just the part it wants to be wrong:
// the body, the type or the status.
platform::test::LoopbackAnswer videoElementAnswer(std::string body, std::string type = "video/mp4", int status = 200) {
  platform::test::LoopbackAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.contentType = std::move(type);
  // The videos' client outlives the test's server: no connection is left for it to wait on.
  answer.headers = {{"Connection", "close"}};
  return answer;
}

// Members are destroyed in reverse order, so the cache and the listener are released first, then
// the server and the folder, and the loop last.
struct VideoElementFixture : ::testing::Test {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::test::LoopbackServer server;
  std::shared_ptr<RecordingAssetListener> listener = std::make_shared<RecordingAssetListener>();
  std::shared_ptr<VideoCache> cache = std::make_shared<VideoCache>();

  // The container is pointed at the temporary folder before a view or a request exists, so what
  // gets stored there stays inside this test's folder.
  VideoElementFixture() {
    platform::Container::setUp(dir.path());
    server.on("GET", "/clip.mp4", videoElementAnswer(videoElementClip()));
  }

  // The views of a test share one cache and one listener. Two views with the same path therefore
  // compete for the same cached asset, and their reports appear in one list.
  std::shared_ptr<OrvikVideoPlayerView> makeView(const std::string& path = "/clip.mp4",
                                                 std::string userAgent = "Orvik/3") {
    auto view = platform::ui::View::make<OrvikVideoPlayerView>(server.baseURL() + path, std::move(userAgent), cache,
                                                               listener, "onboarding");
    view->setFrame({0, 0, 160, 90});
    return view;
  }
  // Waits until loading has ended either way, since a failed item leaves the unknown state too.
  // The view must have a player item, so this cannot be used for a view made without a usable URL.
  void waitForLoad(OrvikVideoPlayerView& view) {
    loop.runUntil([&] { return view.playerItem()->status() != media::VideoItemStatus::Unknown; });
  }
};

// The repeat count is the number of replays after the first run: 0 gives one run and 2 gives
// three. A negative count has no end, so that case is stopped by pausing.
TEST_F(VideoElementFixture, ReplaysAsManyTimesAsAskedFromEachPlay) {
  struct Case {
    std::int32_t repeats;
    int runsBeforeCheck;
    bool stillPlaying;
  };
  // -1 loops until paused: four runs, and two more.
  const Case cases[] = {{0, 1, false}, {2, 3, false}, {-1, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.repeats);
    // Each case gets a new view, so its loop counter and player start fresh, although the clip
    // itself can come from the shared cache.
    auto view = makeView();
    view->setNbRepeats(c.repeats);
    waitForLoad(*view);
    int runs = 0;
    // The end-of-play event is shared by all player items, so only ends of this view's own item
    // are counted. The comparison adds 1 or 0.
    auto counting = media::VideoPlayerItem::didPlayToEndTime().sink(
        [&, item = view->playerItem()](const std::shared_ptr<media::VideoPlayerItem>& ended) {
          runs += ended == item;
        });
    view->play();
    // The view watches for the end of the clip from `play` on and stops at `pause`; that
    // observation is what drives the replays.
    EXPECT_TRUE(view->isObservingPlayerDidReachEnd());
    loop.runUntil([&] { return runs == c.runsBeforeCheck; }, true);
    if (c.stillPlaying) {
      loop.runUntil([&] { return runs == c.runsBeforeCheck + 2; }, true);
      EXPECT_EQ(view->player()->rate(), 1);
      view->pause();
      EXPECT_FALSE(view->isObservingPlayerDidReachEnd());
      // The count is noted after the pause, and ten more seconds on the clock must leave it
      // unchanged.
      const int paused = runs;
      loop.advance(10s);
      EXPECT_EQ(runs, paused);
    } else {
      // The expected runs are over by now. The extra ten seconds leave room for one replay too
      // many, which would raise the count.
      loop.advance(10s);
      // Stopped on its last frame.
      EXPECT_EQ(runs, c.runsBeforeCheck);
      // The counter holds replays and not runs, so it stands at 2 after three runs.
      EXPECT_EQ(view->currentNbOfLoops(), c.repeats);
      EXPECT_EQ(view->player()->rate(), 0);
      EXPECT_NEAR(view->player()->currentFrame()->time, 2.96, 0.001);
    }
  }
}

// Two views play the same address one after the other. The asset is shared between them, while the
// player and the reported attempt belong to each view.
TEST_F(VideoElementFixture, ASecondViewReusesTheCachedAssetWithItsOwnAttempt) {
  auto first = makeView("/clip.mp4", "Orvik/3 (Dotwell)");
  waitForLoad(*first);
  auto second = makeView();
  waitForLoad(*second);

  EXPECT_EQ(first->playerItem()->asset(), second->playerItem()->asset());
  EXPECT_NE(first->player(), second->player());
  const auto requests = server.requests();
  // One request for two views: the second was served from the cache, so its own user agent
  // "Orvik/3" does not reach the server. The count must be right before the entry is read by
  // index, hence the assertion that stops the test.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("User-Agent"), "Orvik/3 (Dotwell)");

  ASSERT_EQ(listener->kinds(), (std::vector<std::string>{"attempt", "success", "attempt", "success"}));
  const auto& r = listener->reports;
  // Each attempt has its own id, and the success that follows carries exactly the same info as its
  // attempt. That is how a listener matches the two.
  EXPECT_NE(r[0].info.at("attemptId"), r[2].info.at("attemptId"));
  EXPECT_EQ(r[1].info, r[0].info);
  EXPECT_EQ(r[3].info, r[2].info);
  for (const auto& report : r) {
    EXPECT_EQ(report.url, server.baseURL() + "/clip.mp4");
    // The size is checked as well as the entries, so an added key would be noticed.
    EXPECT_EQ(report.info.size(), 4u);
    EXPECT_EQ(report.info.at("providerName"), "AVPlayer");
    EXPECT_EQ(report.info.at("screenName"), "onboarding");
    // Parsing the id and writing it back in lower case gives the same text, so it is a UUID
    // already in lower case.
    EXPECT_EQ(report.info.at("attemptId"), platform::Uuid::parse(report.info.at("attemptId"))->lowercased());
  }
  // The reused asset reports the network as its source too, although it caused no request of its
  // own.
  EXPECT_EQ(r[1].source, AssetLoadSuccessDataSource::network);
  EXPECT_EQ(r[3].source, AssetLoadSuccessDataSource::network);
}

TEST_F(VideoElementFixture, AnAnswerThatIsNoVideoIsReportedAndTheViewStaysBlack) {
  const std::string clip = videoElementClip();
  struct Case {
    const char* path;
    platform::test::LoopbackAnswer answer;
  };
  // Three different ways to fail: an error status, a page sent with status 200, and a clip cut to
  // two thirds that has the right type and status. The last one can be recognised only by its
  // content.
  const Case cases[] = {
      {"/missing.mp4", videoElementAnswer("not here", "text/plain", 404)},
      {"/page.mp4", videoElementAnswer("<!doctype html><title>Oops</title>", "text/html")},
      {"/cut.mp4", videoElementAnswer(clip.substr(0, clip.size() * 2 / 3))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // The route must exist before the view is made, because the view is given its URL at
    // construction. Each case has its own path, so an asset cached for an earlier case cannot be
    // picked up.
    server.on("GET", c.path, c.answer);
    listener->reports.clear();
    auto view = makeView(c.path);
    // Asked to play before the outcome is known, the view must still end up with no frame when
    // loading fails.
    view->play();
    waitForLoad(*view);
    // Leaves time for a late or repeated report, so the list below shows exactly one failure for
    // the attempt.
    loop.advance(1s);
    ASSERT_EQ(listener->kinds(), (std::vector<std::string>{"attempt", "failure"}));
    const auto& failure = listener->reports[1];
    // All three cases give the same domain, code and reason. The report does not tell a listener
    // whether the status, the type or the data was at fault.
    EXPECT_EQ(failure.errorDomain, "NSCocoaErrorDomain");
    EXPECT_EQ(failure.errorCode, -1);
    EXPECT_EQ(failure.reason, "AVPlayerItemStatusFailed");
    EXPECT_EQ(failure.info, listener->reports[0].info);
    EXPECT_FALSE(view->player()->currentFrame().has_value());
    EXPECT_EQ(view->backgroundColor(), platform::ui::Color::black());
  }
}

// The view remembers whether it was asked to play. On return to the app it restarts the player
// only if that wish still stands.
TEST_F(VideoElementFixture, ComingBackToTheAppRestartsAStalledPlayerOnly) {
  auto view = makeView();
  waitForLoad(*view);
  view->play();
  // Waits for real playback, since after `play` the player may still be getting ready.
  loop.runUntil([&] { return view->player()->timeControlStatus() == media::TimeControlStatus::Playing; }, true);
  const auto becameActive = std::string(platform::system::kApplicationDidBecomeActiveNotification);

  // A notification during normal playback must change nothing.
  platform::system::NotificationCenter::defaultCenter().post(becameActive);
  EXPECT_EQ(view->player()->rate(), 1);
  EXPECT_EQ(view->player()->timeControlStatus(), media::TimeControlStatus::Playing);

  // Pausing the player directly leaves the view's own wish to play in place, so the next
  // notification brings the rate back to 1.
  view->player()->pause();  // stalled behind the view's back
  platform::system::NotificationCenter::defaultCenter().post(becameActive);
  EXPECT_EQ(view->player()->rate(), 1);

  // Paused through the view, it stays paused.
  view->pause();
  platform::system::NotificationCenter::defaultCenter().post(becameActive);
  EXPECT_EQ(view->player()->rate(), 0);
}

// `Center` has no matching gravity and is treated like `AspectFill`.
TEST_F(VideoElementFixture, ContentModeSetsTheGravityAndNoURLMeansNoPlayer) {
  auto view = makeView();
  const std::pair<platform::ui::ContentMode, media::VideoGravity> cases[] = {
      {platform::ui::ContentMode::AspectFit, media::VideoGravity::ResizeAspect},
      {platform::ui::ContentMode::ScaleToFill, media::VideoGravity::Resize},
      {platform::ui::ContentMode::AspectFill, media::VideoGravity::ResizeAspectFill},
      {platform::ui::ContentMode::Center, media::VideoGravity::ResizeAspectFill},
  };
  for (const auto& [mode, gravity] : cases) {
    view->setContentMode(mode);
    EXPECT_EQ(view->videoView()->videoGravity(), gravity);
  }

  // A missing URL and a file URL are handled alike: there is no player, and `play` and `pause` do
  // nothing. Nor does such a view listen for the app becoming active.
  for (std::optional<std::string> url :
       {std::optional<std::string>(), std::optional<std::string>("file:///etc/passwd")}) {
    auto none = platform::ui::View::make<OrvikVideoPlayerView>(url, "ua", cache, listener, "s");
    EXPECT_EQ(none->player(), nullptr);
    none->play();
    none->pause();
    EXPECT_FALSE(none->isObservingApplicationDidBecomeActive());
  }
  // The one attempt belongs to the first view; the two without a player report nothing. No success
  // follows because the loop has not been run in this test.
  EXPECT_EQ(listener->kinds(), (std::vector<std::string>{"attempt"}));
}

// ---- The loading overlay ---------------------------------------------------------------------

TEST(VideoLoaderView, FadesInAndOutAndIgnoresRepeats) {
  platform::test::TestLoop loop;
  auto loader = platform::ui::View::make<OrvikVideoPlayerLoaderView>();
  EXPECT_TRUE(loader->isHidden());
  EXPECT_EQ(loader->frame(), platform::ui::Rect(0, 0, 0, 0));
  // The overlay asks for the indicator's size plus 60 in each direction, so it follows the
  // indicator if that changes size.
  const auto inner = loader->activityIndicatorView()->intrinsicContentSize();
  EXPECT_EQ(loader->intrinsicContentSize(), (platform::ui::Size{inner.width + 60, inner.height + 60}));

  loader->show();
  loader->show();  // the second does nothing
  EXPECT_FALSE(loader->isHidden());
  EXPECT_TRUE(loader->activityIndicatorView()->isAnimating());
  // The fade-in is over within 400 ms, so the alpha must have reached exactly 1.
  loop.advance(400ms);
  EXPECT_EQ(loader->alpha(), 1);

  // Shown again while it fades out: nothing; it ends hidden.
  loader->hide();
  loop.advance(200ms);
  // The fade-out is still running after 200 ms, so this call is ignored. After 300 ms more the
  // overlay is hidden and the indicator has stopped.
  loader->show();
  loop.advance(300ms);
  EXPECT_TRUE(loader->isHidden());
  EXPECT_FALSE(loader->activityIndicatorView()->isAnimating());

  // Hidden during the fade-in: the fade-out starts at once.
  loader->show();
  // Only part of the fade-in has passed when `hide` is called. The overlay is hidden 400 ms later,
  // so the call was neither ignored nor lost.
  loop.advance(100ms);
  loader->hide();
  loop.advance(400ms);
  EXPECT_TRUE(loader->isHidden());
  EXPECT_FALSE(loader->activityIndicatorView()->isAnimating());
  loader->hide();  // hidden already: nothing
  EXPECT_TRUE(loader->isHidden());
}

}  // namespace
}  // namespace orvik
