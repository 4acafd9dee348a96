// Video: fetching into the cache (the "User-Agent", reuse, bad answers), playback paced by the
// virtual clock (frames in order, the end notice, seeking, pausing, failures), the sound stream
// and the view's gravity. The clip is the sample content's: 3 s, 480x270 at 25 fps, with a tone.
#include <Platform/Core/Sha256.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/MediaError.h>
#include <Platform/Media/VideoAsset.h>
#include <Platform/Media/VideoDecoder.h>
#include <Platform/Media/VideoPlayer.h>
#include <Platform/Media/VideoView.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/TestSupport/Gate.h>
#include <Platform/TestSupport/LoadedLibraries.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Graphics/Image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>

using namespace platform::media;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

fs::path videoSampleClip() {
  return platform::test::sourceFolder(__FILE__) / "../../../Resources/content/dynamicscreen/sample.mp4";
}

std::string videoSampleBytes() { return platform::readFile(videoSampleClip(), 1 << 20).value(); }

platform::test::LoopbackAnswer videoAnswer(std::string body, std::string contentType = "video/mp4", int status = 200) {
  platform::test::LoopbackAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  answer.contentType = std::move(contentType);
  return answer;
}

struct VideoFixture : ::testing::Test {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::test::LoopbackServer server;
  // Goes before the server, so the server need not wait for its kept-alive connections.
  std::shared_ptr<platform::net::HTTPClient> client = std::make_shared<platform::net::HTTPClient>();

  std::shared_ptr<VideoAsset> asset(const std::string& url, std::string userAgent = "DotwellTest/1") {
    return std::make_shared<VideoAsset>(
        platform::net::URL::parse(url).value(),
        VideoAssetOptions{.userAgent = std::move(userAgent), .cacheFolder = dir / "videos", .client = client});
  }
  /// An asset whose file is already in the cache: no request is made.
  std::shared_ptr<VideoAsset> cachedAsset(const std::string& name = "clip") {
    auto a = asset("http://127.0.0.1:9/" + name + ".mp4");
    fs::create_directories(a->cacheFile().parent_path());
    fs::copy_file(videoSampleClip(), a->cacheFile());
    return a;
  }
};

// ---- Fetching ------------------------------------------------------------------------------

TEST_F(VideoFixture, FetchSendsTheUserAgentAndLaterAssetsReuseTheCachedFile) {
  server.on("GET", "/clip.mp4", videoAnswer(videoSampleBytes()));
  const std::string url = server.baseURL() + "/clip.mp4";

  auto first = asset(url, "Orvik/2.1 (Dotwell)");
  const fs::path file = loop.await(first->load());
  EXPECT_EQ(file, first->cacheFile());
  EXPECT_EQ(file.filename(), platform::hex(platform::sha256(url)) + ".mp4");
  EXPECT_EQ(platform::readFile(file, 1 << 20), videoSampleBytes());
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].header("User-Agent"), "Orvik/2.1 (Dotwell)");

  // Another asset for the same URL (another screen, the next run) reads the file.
  auto second = asset(url);
  EXPECT_EQ(loop.await(second->load()), file);
  EXPECT_EQ(loop.await(first->load()), file);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(VideoFixture, BadAnswersFailTheLoadAndLeaveNoCacheFile) {
  const std::string clip = videoSampleBytes();
  struct Case {
    const char* name;
    platform::test::LoopbackAnswer answer;
  };
  const Case cases[] = {
      {"not found", videoAnswer("no such file", "text/plain", 404)},
      {"server error", videoAnswer("oops", "text/plain", 500)},
      {"an HTML page", videoAnswer("<!doctype html><html><body>Sign in</body></html>", "text/html")},
      {"a clip cut short", videoAnswer(clip.substr(0, clip.size() / 2))},
      {"an empty body", videoAnswer("")},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/bad" + std::to_string(n++) + ".mp4";
    server.on("GET", path, c.answer);
    auto a = asset(server.baseURL() + path);
    EXPECT_THROW(loop.await(a->load()), MediaError);
    EXPECT_FALSE(fs::exists(a->cacheFile()));
  }
}

TEST_F(VideoFixture, AFailedLoadIsTriedAgainAndADamagedCacheFileIsFetchedAgain) {
  int calls = 0;
  const std::string clip = videoSampleBytes();
  server.on("GET", "/flaky.mp4", [&](const platform::test::LoopbackRequest&) {
    return ++calls == 1 ? platform::test::LoopbackAnswer::text("busy", 503) : videoAnswer(clip);
  });
  auto a = asset(server.baseURL() + "/flaky.mp4");
  EXPECT_THROW(loop.await(a->load()), MediaError);
  EXPECT_EQ(loop.await(a->load()), a->cacheFile());

  platform::writeFileAtomically(a->cacheFile(), std::string_view("<html>stale</html>"));
  auto again = asset(server.baseURL() + "/flaky.mp4");
  EXPECT_EQ(loop.await(again->load()), again->cacheFile());
  EXPECT_EQ(platform::readFile(again->cacheFile(), 1 << 20), clip);
  EXPECT_EQ(calls, 3);
}

// Where FFmpeg cannot be loaded, a load fails saying so, and the cached video stays: it is not
// judged damaged. A process of its own whose library path puts a broken FFmpeg first.
TEST_F(VideoFixture, WithoutFFmpegALoadFailsAndKeepsTheCachedVideo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const fs::path broken = dir / "broken-ffmpeg";
  fs::create_directories(broken);
  for (const char* name : {"libavutil.so.57", "libavcodec.so.59", "libavformat.so.59"})
    platform::writeFileAtomically(broken / name, std::string_view("not a library"));
  ::setenv("LD_LIBRARY_PATH", broken.c_str(), 1);
  EXPECT_EXIT(
      {
        auto a = cachedAsset();
        bool saysWhy = false;
        try {
          loop.await(a->load());
        } catch (const MediaError& e) {
          saysWhy = std::string(e.what()).find("FFmpeg cannot be loaded") != std::string::npos;
        }
        std::_Exit(saysWhy && fs::exists(a->cacheFile()) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  ::unsetenv("LD_LIBRARY_PATH");
}

TEST_F(VideoFixture, ALargerVideoThanAllowedIsRefused) {
  server.on("GET", "/big.mp4", videoAnswer(videoSampleBytes()));
  VideoAsset big(platform::net::URL::parse(server.baseURL() + "/big.mp4").value(),
                 VideoAssetOptions{.maxBytes = 1000, .cacheFolder = dir / "videos", .client = client});
  EXPECT_THROW(loop.await(big.load()), MediaError);
  EXPECT_FALSE(fs::exists(big.cacheFile()));
}

// The asset owns its fetch: destroyed while its request waits on the server (its one caller
// already gone), it cancels the fetch and returns once it has ended, so nothing holds the client
// or writes the cache file afterwards.
TEST_F(VideoFixture, DestroyingTheAssetEndsItsFetchInFlight) {
  auto gate = std::make_shared<platform::test::Gate>();
  const std::string clip = videoSampleBytes();
  server.on("GET", "/slow.mp4", [gate, clip](const platform::test::LoopbackRequest&) {
    gate->pass();
    return videoAnswer(clip);
  });
  auto a = asset(server.baseURL() + "/slow.mp4");
  const fs::path file = a->cacheFile();
  auto caller = platform::spawn(loop.executor(), a->load());
  loop.runUntil([&] { return gate->hasArrived(); });
  caller.cancel();
  loop.runUntil([&] { return caller.isDone(); });
  ASSERT_EQ(client.use_count(), 3);  // the asset and its fetch still hold the client

  a.reset();
  EXPECT_EQ(client.use_count(), 1);
  gate->open();
  loop.runUntilIdle();
  EXPECT_FALSE(fs::exists(file));
}

// ---- Playback --------------------------------------------------------------------------------

std::string frameDigest(const platform::ui::Bitmap& pixels) {
  return platform::hex(platform::sha256(std::string_view(reinterpret_cast<const char*>(pixels.data()),
                                                         pixels.stride() * static_cast<std::size_t>(pixels.height()))));
}

struct PlaybackFixture : VideoFixture {
  std::vector<double> frameTimes;
  std::vector<std::string> frameDigests;
  std::vector<TimeControlStatus> statuses;
  int ends = 0;
  std::vector<platform::AnyCancellable> subscriptions;

  void watch(VideoPlayer& player) {
    subscriptions.push_back(player.framePublisher().sink([this](const VideoFrame& f) {
      frameTimes.push_back(f.time);
      frameDigests.push_back(frameDigest(*f.pixels));
    }));
    subscriptions.push_back(
        player.timeControlStatusPublisher().sink([this](TimeControlStatus s) { statuses.push_back(s); }));
    subscriptions.push_back(VideoPlayerItem::didPlayToEndTime().sink(
        [this, item = player.currentItem()](const std::shared_ptr<VideoPlayerItem>& ended) { ends += ended == item; }));
  }
  void waitForReady(VideoPlayer& player) {
    loop.runUntil([&] { return player.currentItem()->status() != VideoItemStatus::Unknown; });
  }
};

// However many frames are decoded ahead (by the picture's size, one, or a few), every frame is
// shown on time and the end and a restart come as they should.
struct FramesAheadPlayback : PlaybackFixture, ::testing::WithParamInterface<int> {};

TEST_P(FramesAheadPlayback, PlaysEveryFrameInOrderOnTheClockThenStopsAtTheEnd) {
  VideoPlayer player(std::make_shared<VideoPlayerItem>(cachedAsset()), VideoPlayerOptions{.framesAhead = GetParam()});
  watch(player);
  waitForReady(player);
  ASSERT_EQ(player.currentItem()->status(), VideoItemStatus::ReadyToPlay);
  EXPECT_TRUE(frameTimes.empty());

  const auto start = loop.clock().monotonicNow();
  player.play();
  EXPECT_EQ(player.rate(), 1);
  loop.runUntil([&] { return ends == 1; }, true);

  ASSERT_EQ(frameTimes.size(), 75u);
  EXPECT_TRUE(std::is_sorted(frameTimes.begin(), frameTimes.end()));
  EXPECT_NEAR(frameTimes.back(), 2.96, 0.001);
  // Shown when the media clock reached them: the whole clip took its own length.
  const double elapsed = std::chrono::duration<double>(loop.clock().monotonicNow() - start).count();
  EXPECT_NEAR(elapsed, 2.96, 0.001);
  EXPECT_EQ(player.currentFrame()->pixels->width(), 480);
  EXPECT_EQ(player.currentFrame()->pixels->height(), 270);
  // The test pattern moves: the picture is neither blank nor frozen.
  EXPECT_NE(frameDigests.front(), frameDigests.back());
  EXPECT_EQ(player.currentFrame()->pixels->pixel(10, 10).a, 255);

  EXPECT_EQ(player.rate(), 0);
  EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::Paused);
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), TimeControlStatus::Playing), statuses.end());
  // Playing again at the end stays at the end; a seek to zero plays it once more.
  player.play();
  EXPECT_EQ(player.rate(), 0);
  player.seekToZero();
  player.play();
  loop.runUntil([&] { return ends == 2; }, true);
  EXPECT_EQ(frameTimes.size(), 150u);
  EXPECT_EQ(frameTimes[75], 0.0);
  // Back to the start while stopped at the end: the first frame shows, and playback stays paused.
  player.seekToZero();
  loop.runUntil([&] { return frameTimes.size() == 151; });
  EXPECT_EQ(frameTimes.back(), 0.0);
  EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::Paused);
}

INSTANTIATE_TEST_SUITE_P(BySizeOneOrThree, FramesAheadPlayback, ::testing::Values(0, 1, 3));

// Frame buffers are reused across players once nobody holds them: one a viewer still holds stays
// as it was, whoever decodes next.
TEST_F(PlaybackFixture, AFrameStillHeldIsNeverDrawnOverByLaterDecoding) {
  std::optional<VideoFrame> held;
  {
    VideoPlayer first(std::make_shared<VideoPlayerItem>(cachedAsset()));
    watch(first);
    waitForReady(first);
    first.play();
    loop.runUntil([&] { return frameTimes.size() >= 5; }, true);
    held = first.currentFrame();
  }
  ASSERT_TRUE(held);
  const std::string heldDigest = frameDigest(*held->pixels);
  const std::size_t shownByFirst = frameTimes.size();
  VideoPlayer second(std::make_shared<VideoPlayerItem>(cachedAsset("second")));
  watch(second);
  waitForReady(second);
  second.play();
  loop.runUntil([&] { return ends == 1; }, true);
  EXPECT_EQ(frameTimes.size() - shownByFirst, 75u);
  EXPECT_EQ(frameDigest(*held->pixels), heldDigest);
}

// Players come and go in rounds, several alive at once, some let go halfway through their clip:
// the decoding threads one round leaves behind are taken up by the next, and each player of a
// round still decodes its whole clip beside the others, none waiting on another's thread.
TEST_F(PlaybackFixture, PlayersInRoundsEachDecodeTheirWholeClip) {
  struct Round {
    int playing;      // played to the end
    int leftHalfway;  // alive beside them, let go after a few frames
  };
  const Round rounds[] = {{1, 0}, {3, 1}, {1, 2}, {2, 0}, {4, 0}};
  int asset = 0;
  for (std::size_t r = 0; r < std::size(rounds); ++r) {
    SCOPED_TRACE("round " + std::to_string(r));
    std::vector<std::unique_ptr<VideoPlayer>> players;
    std::vector<int> shown;
    std::vector<platform::AnyCancellable> counting;
    const int alive = rounds[r].playing + rounds[r].leftHalfway;
    shown.assign(static_cast<std::size_t>(alive), 0);
    for (int p = 0; p < alive; ++p) {
      players.push_back(std::make_unique<VideoPlayer>(
          std::make_shared<VideoPlayerItem>(cachedAsset("round" + std::to_string(asset++)))));
      counting.push_back(players.back()->framePublisher().sink([&shown, p](const VideoFrame&) { ++shown[p]; }));
      players.back()->play();
    }
    // The ones let go go first, while the others are still decoding.
    loop.runUntil(
        [&] {
          for (int p = rounds[r].playing; p < alive; ++p)
            if (shown[p] < 5) return false;
          return true;
        },
        true);
    for (int p = rounds[r].playing; p < alive; ++p) players[p].reset();
    loop.runUntil(
        [&] {
          for (int p = 0; p < rounds[r].playing; ++p)
            if (players[p]->rate() != 0) return false;
          return true;
        },
        true);
    for (int p = 0; p < rounds[r].playing; ++p) {
      EXPECT_EQ(shown[p], 75) << "player " << p;
      EXPECT_TRUE(players[p]->error().empty()) << players[p]->error();
    }
  }
}

TEST_F(PlaybackFixture, PauseHoldsTheFrameAndAnotherItemsEndIsNotThisOnes) {
  VideoPlayer player(std::make_shared<VideoPlayerItem>(cachedAsset()));
  VideoPlayer other(std::make_shared<VideoPlayerItem>(cachedAsset("other")));
  watch(player);
  waitForReady(player);
  waitForReady(other);
  other.play();
  player.play();
  loop.runUntil([&] { return frameTimes.size() >= 10; }, true);
  player.pause();
  EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::Paused);
  const std::size_t shown = frameTimes.size();
  loop.runUntil([&] { return other.rate() == 0; }, true);  // the other player ran to its end
  EXPECT_EQ(frameTimes.size(), shown);
  EXPECT_EQ(ends, 0);

  // Resuming takes the timing up from the held frame: the rest plays in the rest of the clip.
  const auto resumedAt = loop.clock().monotonicNow();
  player.play();
  loop.runUntil([&] { return ends == 1; }, true);
  const double elapsed = std::chrono::duration<double>(loop.clock().monotonicNow() - resumedAt).count();
  EXPECT_NEAR(elapsed, 2.96 - frameTimes[shown], 0.001);
}

TEST_F(PlaybackFixture, ASeekWhilePausedShowsTheFirstFrame) {
  VideoPlayer player(std::make_shared<VideoPlayerItem>(cachedAsset()));
  watch(player);
  waitForReady(player);
  player.play();
  loop.runUntil([&] { return frameTimes.size() >= 20; }, true);
  player.pause();
  player.seekToZero();
  loop.runUntil([&] { return frameTimes.back() == 0.0; });
  EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::Paused);
}

TEST_F(PlaybackFixture, AnItemThatCannotLoadFailsThePlayer) {
  server.on("GET", "/page.mp4", videoAnswer("<html></html>", "text/html"));
  VideoPlayer player(std::make_shared<VideoPlayerItem>(asset(server.baseURL() + "/page.mp4")));
  watch(player);
  player.play();
  EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::WaitingToPlayAtSpecifiedRate);
  waitForReady(player);
  EXPECT_EQ(player.currentItem()->status(), VideoItemStatus::Failed);
  EXPECT_FALSE(player.error().empty());
  EXPECT_EQ(player.currentItem()->errorDescription(), player.error());
  EXPECT_EQ(player.timeControlStatus(), TimeControlStatus::Paused);
  EXPECT_FALSE(player.currentFrame().has_value());
  EXPECT_EQ(ends, 0);
}

TEST_F(PlaybackFixture, TheSoundGoesToTheEngineUnlessMuted) {
  auto engine = std::make_shared<AudioEngine>(AudioEngineOptions{.format = {44100, 2}, .manualRendering = true});
  engine->start();
  VideoPlayer player(std::make_shared<VideoPlayerItem>(cachedAsset()), {.audioEngine = engine});
  EXPECT_EQ(engine->attachedStreams(), 1u);
  watch(player);
  waitForReady(player);
  auto loudness = [&] {
    std::vector<float> out(2 * 2048);
    engine->render(out);
    double sum = 0;
    for (float s : out) sum += std::fabs(s);
    return sum / static_cast<double>(out.size());
  };
  EXPECT_EQ(loudness(), 0.0);  // paused: nothing
  player.play();
  loop.runUntil([&] { return frameTimes.size() >= 5; }, true);
  EXPECT_GT(loudness(), 0.01);  // the 440 Hz tone
  player.setMuted(true);
  EXPECT_TRUE(player.isMuted());
  EXPECT_EQ(loudness(), 0.0);
  player.setMuted(false);
  EXPECT_GT(loudness(), 0.01);
}

// ---- The view --------------------------------------------------------------------------------

TEST(VideoViewGravity, FitsFillsOrStretchesThePicture) {
  using platform::ui::Rect;
  struct Case {
    VideoGravity gravity;
    Rect expected;
  };
  // A 480x270 picture in a 100x100 view.
  const Case cases[] = {
      {VideoGravity::ResizeAspect, Rect(0, 21.875, 100, 56.25)},
      {VideoGravity::ResizeAspectFill, Rect(-38.888888888888886, 0, 177.77777777777777, 100)},
      {VideoGravity::Resize, Rect(0, 0, 100, 100)},
  };
  for (const auto& c : cases) {
    const Rect r = VideoView::videoRect({480, 270}, Rect(0, 0, 100, 100), c.gravity);
    EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
    EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
    EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
    EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
  }
}

}  // namespace

// FFmpeg's libraries are not loaded with the program but with the first video opened. The check
// runs in a process of its own (the death test's "threadsafe" style starts the program afresh), in
// which nothing has opened a video before.
TEST(VideoDecoderLoading, FFmpegIsLoadedWithTheFirstVideoNotWithTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto mapped = [] { return platform::test::isLibraryLoaded("libavformat.so"); };
  EXPECT_EXIT(
      {
        const bool atStart = mapped();
        VideoDecoder decoder(videoSampleClip());
        std::_Exit(!atStart && mapped() && decoder.width() == 480 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
