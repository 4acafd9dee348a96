// The music selection panel over a music player with a loopback CDN and a scripted rewarded
// video: the rows' action areas, the spinner while a track downloads, choosing (the panel
// closes once the track plays; a failed download keeps the old selection and the panel),
// previews, unlocking, and a flow that outlives the panel.
#include "SettingsUITestSupport.h"

#include <Settings/MusicPlayer.h>
#include <Settings/UI/MusicSelectionView.h>

#include <Platform/Core/Task.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/LoopbackServer.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;
using platform::test::LoopbackAnswer;

// Drives the panel through taps against a MusicPlayer rebuilt for each test, whose downloads go to
// a loopback server that the test scripts track by track. A tap starts work that ends on another
// thread or after some time, so the tests either pump the loop until a condition holds or advance
// the clock, and then compare the player's state with the rows on screen. The panel reports its
// end through a callback that bumps a counter. A test registers its answer with the server before
// the tap that fetches it.
const MusicTrack& freeTrack() { return musicTracks()[0]; }
const MusicTrack& lockedTrack() { return musicTracks()[2]; }

// Both value() calls take their result unchecked, so the bundle must hold the first track under
// content/raw_files. These same bytes are served whichever track is asked for.
std::string sampleTrack() {
  auto path = platform::Bundle::main().url(freeTrack().id, "", "content/raw_files");
  return platform::readFile(path.value(), 1 << 20).value();
}

class MusicSelectionTest : public SettingsUIFixture {
 protected:
  platform::test::LoopbackServer cdn;
  platform::net::HTTPClient http;
  std::shared_ptr<platform::media::AudioEngine> engine = std::make_shared<platform::media::AudioEngine>(
      platform::media::AudioEngineOptions{{8000, 1}, 0, 512, true});

  // The base set-up must run first: it resets SettingsUIServices, which would drop the scripted
  // video installed further down.
  void SetUp() override {
    SettingsUIFixture::SetUp();
    std::filesystem::create_directories(dir / "Caches");
    // The configuration borrows plain pointers to defaults, the bundle and http, so the player has
    // to be gone before those objects are.
    MusicPlayer::setShared(std::make_unique<MusicPlayer>(
        *settings, MusicPlayer::Configuration{cdn.baseURL() + "/raw_files", &defaults, &platform::Bundle::main(),
                                              dir / "Caches", &http, engine}));
    MusicPlayer::shared().setMode(MusicPlayer::Mode::game);
    // Counts the video when it starts, then takes two seconds, which leaves a test time to remove
    // the panel meanwhile. grantReward is read after the sleep, so its value at the end of the
    // video decides.
    SettingsUIServices::shared().showMusicRewarded = [this]() -> platform::Task<bool> {
      ++videos;
      co_await platform::sleep(std::chrono::duration_cast<platform::Nanoseconds>(2s));
      co_return grantReward;
    };
  }
  // The screen goes first and the shared player second, both while http, cdn and engine still
  // live. The base tear-down then resets the services, and with them the callback that captures
  // this fixture.
  void TearDown() override {
    host.reset();
    MusicPlayer::setShared(nullptr);
    SettingsUIFixture::TearDown();
  }
  void serve(const std::string& id, LoopbackAnswer answer) { cdn.on("GET", "/raw_files/" + id, std::move(answer)); }
  // The delay holds the answer back, so that a test can look at the spinner or remove the panel
  // before the download ends.
  LoopbackAnswer track(std::chrono::milliseconds delay = {}) {
    auto a = LoopbackAnswer::text(sampleTrack());
    a.contentType = "audio/mpeg";
    a.delay = delay;
    return a;
  }
  // The callback captures the fixture, not the panel, and closes is not zeroed here: it adds up
  // over the panels shown in one test.
  void showPanel() {
    show(decl::AnyView(MusicSelectionView([this] { ++closes; })));
  }
  void waitFor(const std::function<bool()>& done) {
    // The CDN answers on its own thread in real time.
    loop.runUntil([&] {
      settle();
      return done();
    });
  }

  bool grantReward = true;
  int videos = 0;
  int closes = 0;
};

TEST_F(MusicSelectionTest, RowsShowTheBadgeUseOrGetByStateAndAFreeTrackIsFetchedWithASpinner) {
  showPanel();
  EXPECT_TRUE(shows("music.inUse")) << "no music selected: its row is in use";
  EXPECT_FALSE(shows("music.use.none"));
  for (const auto& t : musicTracks()) {
    SCOPED_TRACE(t.titleKey);
    EXPECT_EQ(shows("music.use." + t.titleKey), t.free);
    EXPECT_EQ(shows("music.get." + t.titleKey), !t.free);
  }
  // With the answer held for 300 ms, the spinner is still there to be seen right after the tap.
  serve(freeTrack().id, track(300ms));
  tap("music.use." + freeTrack().titleKey);
  EXPECT_TRUE(shows("music.downloading")) << "the spinner while the track downloads";
  waitFor([this] { return closes > 0; });
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(MusicPlayer::shared().currentId().get(), freeTrack().id);
  EXPECT_EQ(MusicPlayer::shared().playingKey(), freeTrack().id) << "music on: the chosen track plays";
}

TEST_F(MusicSelectionTest, AFailedDownloadKeepsTheSelectionAndThePanel) {
  showPanel();
  serve(freeTrack().id, LoopbackAnswer::text("", 500));
  tap("music.use." + freeTrack().titleKey);
  // The end of the download is read from the spinner going away, because a failure changes neither
  // closes nor the selection, and a wait on either would not end.
  waitFor([this] { return !shows("music.downloading"); });
  EXPECT_EQ(closes, 0);
  EXPECT_FALSE(MusicPlayer::shared().currentId().get().has_value());
  EXPECT_TRUE(shows("music.use." + freeTrack().titleKey)) << "the row shows its button again";
}

TEST_F(MusicSelectionTest, ARewardUnlocksOnlyWhenGrantedEvenAfterThePanelClosed) {
  // The refused round comes first: both rounds share one player, so an unlock from the granted
  // round would already be there for the refused one.
  for (const bool granted : {false, true}) {
    SCOPED_TRACE(granted);
    grantReward = granted;
    showPanel();
    tap("music.get." + lockedTrack().titleKey);
    clearScreen();  // the panel goes while the video plays
    // Three seconds outlast the two-second video, so its answer arrives with no panel on screen.
    advance(3);
    EXPECT_EQ(MusicPlayer::shared().unlockedKeys().get().contains(lockedTrack().titleKey), granted);
  }
  EXPECT_EQ(videos, 2);
  showPanel();
  EXPECT_TRUE(shows("music.use." + lockedTrack().titleKey)) << "the unlocked track can be chosen";
}

TEST_F(MusicSelectionTest, ASelectionOutlivingThePanelIsStoredButClosesNothing) {
  showPanel();
  serve(freeTrack().id, track(500ms));
  tap("music.use." + freeTrack().titleKey);
  clearScreen();
  // With the panel gone there is no row or close to wait for, so the wait watches the player
  // itself.
  waitFor([] { return MusicPlayer::shared().currentId().get().has_value(); });
  EXPECT_EQ(MusicPlayer::shared().currentId().get(), freeTrack().id);
  EXPECT_EQ(closes, 0) << "a panel that has gone is not closed again";
}

TEST_F(MusicSelectionTest, PreviewButtonsTapAndSwitchThePreviewAndClosingEndsIt) {
  showPanel();
  serve(musicTracks()[0].id, track());
  serve(musicTracks()[1].id, track());
  // Reading the impacts also empties the record, so the comparison below covers just the two
  // preview taps.
  impacts();
  tap("music.preview." + musicTracks()[0].titleKey);
  EXPECT_EQ(MusicPlayer::shared().previewingId().get(), musicTracks()[0].id);
  tap("music.preview." + musicTracks()[1].titleKey);
  EXPECT_EQ(MusicPlayer::shared().previewingId().get(), musicTracks()[1].id);
  EXPECT_EQ(impacts(), (std::vector<ImpactStyle>{ImpactStyle::Light, ImpactStyle::Light}));
  // A tap on the track already being previewed ends its preview. One is started again afterwards
  // so that closing has something to end.
  tap("music.preview." + musicTracks()[1].titleKey);
  EXPECT_FALSE(MusicPlayer::shared().previewingId().get().has_value());
  tap("music.preview." + musicTracks()[0].titleKey);
  tap("music.close");
  EXPECT_FALSE(MusicPlayer::shared().previewingId().get().has_value());
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace dotwell::test
