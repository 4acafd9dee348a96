// The music player against a loopback CDN and a manual-rendering engine on the virtual clock:
// the menu tune and its fade-in, cross-fades into a track, the track cache (200, 404, a
// connection dropped mid-body, unsafe ids), selection, previews and unlocks in user defaults.
#include "SettingsFixture.h"

#include <Platform/Net/HTTPClient.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Settings/MusicPlayer.h>

using dotwell::MusicPlayer;
using platform::DefaultsValue;
using platform::test::LoopbackAnswer;
using namespace std::chrono_literals;

namespace {

const std::string kChill = "559e232b-c186-48d8-a426-a7d006726e10";
const std::string kPiano = "e475e1a5-f97c-470d-9781-4cbb5e08fe11";

LoopbackAnswer answer(std::string body, std::chrono::milliseconds delay = {},
                      std::optional<std::size_t> dropAfter = {}) {
  auto a = LoopbackAnswer::text(std::move(body));
  a.contentType = "audio/mpeg";
  a.delay = delay;
  a.dropAfter = dropAfter;
  return a;
}

std::string sampleTrack() {
  auto path = platform::Bundle::main().url(kChill, "", "content/raw_files");
  return platform::readFile(path.value(), 1 << 20).value();
}

// The members are destroyed in reverse order of declaration, so the player, declared last, goes
// before the store, engine, HTTP client and server it was built over. Keep it last when adding
// members.
struct MusicTest : dotwell::test::SettingsFixture {
  platform::test::LoopbackServer cdn;
  platform::net::HTTPClient http;
  std::filesystem::path caches = dir / "Caches";
  // 8000 Hz mono with manual rendering: samples come out only when a test calls render, so volumes
  // and stream counts depend on the virtual clock and not on a device.
  std::shared_ptr<platform::media::AudioEngine> engine = std::make_shared<platform::media::AudioEngine>(
      platform::media::AudioEngineOptions{{8000, 1}, 0, 512, true});
  std::unique_ptr<dotwell::SettingsStore> store = makeStore();
  std::unique_ptr<MusicPlayer> music;

  void SetUp() override {
    std::filesystem::create_directories(caches);
    music = makePlayer();
    // The store's callback looks up onMusic at each switch, and this lambda looks up music at each
    // call. A test may therefore replace the player after the store was made, but must not flip
    // the switch while music is null.
    onMusic = [this](bool on) { on ? music->updatePlayback() : music->stop(); };
  }
  // Each player made here shares the same store, defaults and cache folder, so a second one sees
  // what the first left behind, as after a relaunch.
  std::unique_ptr<MusicPlayer> makePlayer() {
    return std::make_unique<MusicPlayer>(
        *store, MusicPlayer::Configuration{cdn.baseURL() + "/raw_files", &defaults, &platform::Bundle::main(), caches,
                                           &http, engine});
  }
  // Mirrors the file name the player gives a cached track, so a test can seed the cache before
  // playback or look for the result afterwards.
  std::filesystem::path cached(const std::string& id) const { return caches / ("music_" + id + ".mp3"); }
  void serve(const std::string& id, LoopbackAnswer answer) { cdn.on("GET", "/raw_files/" + id, std::move(answer)); }
  void waitForFetches() {
    loop.runUntil([&] { return music->pendingFetches() == 0; });
  }
  // Lists whatever is in the folder, not just names that cached() would give, so a leftover
  // partial download shows up too.
  std::vector<std::string> cacheFolder() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(caches)) names.push_back(e.path().filename().string());
    return names;
  }
};

}  // namespace

TEST_F(MusicTest, MenuTuneFadesInOnceAndFadesOutWhenMusicIsTurnedOff) {
  music->updatePlayback();
  auto menu = music->player();
  ASSERT_TRUE(menu);
  EXPECT_EQ(music->playingKey(), "menu");
  music->updatePlayback();  // already playing: no second player
  EXPECT_EQ(music->player(), menu);
  EXPECT_EQ(engine->attachedStreams(), 1u);

  // The fade is linear over one second to a full volume of 0.6: half way, at 500 ms, it is 0.3,
  // and after 1000 ms it stays at 0.6.
  const struct {
    std::chrono::milliseconds at;
    float volume;
  } fadeIn[] = {{0ms, 0.0f}, {500ms, 0.3f}, {1000ms, 0.6f}, {3000ms, 0.6f}};
  auto now = 0ms;
  for (const auto& s : fadeIn) {
    // The table holds absolute times but advance takes a step, so the clock moves by 0, 500, 500
    // and 2000 ms.
    loop.advance(s.at - now);
    now = s.at;
    EXPECT_NEAR(menu->volume(), s.volume, 1e-5) << s.at.count();
  }
  // 800 frames at 8000 Hz are a tenth of a second, rendered after the fade-in so that the tune is
  // loud enough to pass the threshold.
  std::vector<float> out(800);
  engine->render(out);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.01f);

  // The switch reaches stop() through the store's callback. The key and the player are cleared at
  // once, while the old stream stays attached until its one-second fade ends; the test's own
  // pointer is what lets it watch that fade.
  store->setMusic(false);
  EXPECT_FALSE(music->playingKey());
  EXPECT_FALSE(music->player());
  loop.advance(500ms);
  EXPECT_NEAR(menu->volume(), 0.3f, 1e-5);
  EXPECT_TRUE(menu->isPlaying());
  loop.advance(500ms);
  EXPECT_FALSE(menu->isPlaying());
  EXPECT_EQ(engine->attachedStreams(), 0u);

  store->setMusic(true);
  EXPECT_EQ(music->playingKey(), "menu");
  EXPECT_TRUE(music->player());
}

TEST_F(MusicTest, EnteringADrawingCrossFadesToTheCachedChoiceWithoutNetwork) {
  // With the file already in place the track needs no request, which the empty request list at the
  // end confirms.
  platform::writeFileAtomically(cached(kChill), sampleTrack());
  music->setSelection(kChill);  // in menu mode: the menu tune starts
  auto menu = music->player();
  // Lets the menu tune reach its full 0.6 first, so that half way through the cross-fade both
  // tunes stand at 0.3, one rising and one falling.
  loop.advance(1s);

  music->setMode(MusicPlayer::Mode::game);
  music->updatePlayback();
  waitForFetches();
  auto track = music->player();
  ASSERT_TRUE(track);
  EXPECT_NE(track, menu);
  EXPECT_EQ(track->numberOfLoops(), -1);
  loop.advance(500ms);
  EXPECT_NEAR(track->volume(), 0.3f, 1e-5);
  EXPECT_NEAR(menu->volume(), 0.3f, 1e-5);
  EXPECT_EQ(engine->attachedStreams(), 2u);
  loop.advance(500ms);
  EXPECT_FALSE(menu->isPlaying());  // stopped once its fade ended
  EXPECT_EQ(engine->attachedStreams(), 1u);
  EXPECT_TRUE(cdn.requests().empty());
}

TEST_F(MusicTest, AFetchedTrackIsCachedAndPlayed) {
  serve(kPiano, answer(sampleTrack()));
  music->setSelection(kPiano);
  music->setMode(MusicPlayer::Mode::game);
  music->updatePlayback();
  waitForFetches();
  ASSERT_EQ(cdn.requests().size(), 1u);
  EXPECT_EQ(cdn.requests()[0].path, "/raw_files/" + kPiano);
  EXPECT_EQ(platform::readFile(cached(kPiano), 1 << 20), sampleTrack());
  ASSERT_TRUE(music->player());
  EXPECT_EQ(music->playingKey(), kPiano);
}

TEST_F(MusicTest, OnlyAWhole2xxAnswerIsEverCached) {
  const std::string body = sampleTrack();
  // Covers a bad status and a good status with a short body: in the last case half the bytes
  // arrive before the connection drops, so the status alone cannot decide what is kept.
  const struct {
    const char* what;
    LoopbackAnswer answer;
  } failures[] = {
      {"404 page", LoopbackAnswer::text("<html>not found</html>", 404)},
      {"500", LoopbackAnswer::text("oops", 500)},
      {"dropped mid-body", answer(body, 0ms, body.size() / 2)},
  };
  // The same id is used for each failure. A file kept by one round would answer the next from the
  // cache and hide its failure.
  for (const auto& f : failures) {
    serve(kPiano, f.answer);
    // The same failure surfaces in two ways: trackFile throws to its awaiter, while select turns
    // it into false and leaves the selection alone.
    EXPECT_ANY_THROW(loop.await(music->trackFile(kPiano))) << f.what;
    EXPECT_TRUE(cacheFolder().empty()) << f.what << ": nothing kept, not even a temporary file";
    EXPECT_FALSE(loop.await(music->select(kPiano))) << f.what;
    EXPECT_FALSE(music->currentId().get()) << f.what << ": the selection is unchanged";
  }
}

TEST_F(MusicTest, AFailedFetchIsNotRetriedUntilTheKeyChanges) {
  serve(kPiano, LoopbackAnswer::text("gone", 404));
  music->setSelection(kPiano);
  auto menu = music->player();
  music->setMode(MusicPlayer::Mode::game);
  music->updatePlayback();
  waitForFetches();
  // The failed fetch leaves the key at kPiano, which is still the wanted one, so this second call
  // finds nothing to change and the request count stays at one.
  music->updatePlayback();
  waitForFetches();
  EXPECT_EQ(cdn.requests().size(), 1u);
  // After a failure the key and the player disagree: the key names the track that was wanted, the
  // player is still the menu tune.
  EXPECT_EQ(music->playingKey(), kPiano);
  EXPECT_EQ(music->player(), menu);  // the failure leaves the tune that played

  // Menu mode moves the key back to "menu", so returning to the drawing counts as a change and
  // sends the second request.
  music->setMode(MusicPlayer::Mode::menu);  // leaving the drawing and coming back retries
  music->updatePlayback();
  music->setMode(MusicPlayer::Mode::game);
  music->updatePlayback();
  waitForFetches();
  EXPECT_EQ(cdn.requests().size(), 2u);
}

TEST_F(MusicTest, AFetchThatEndsAfterLeavingTheDrawingIsNotPlayed) {
  // The delay keeps the answer outstanding while the mode goes to game and back to menu.
  serve(kPiano, answer(sampleTrack(), 50ms));
  music->setSelection(kPiano);
  music->setMode(MusicPlayer::Mode::game);
  music->updatePlayback();
  music->setMode(MusicPlayer::Mode::menu);
  music->updatePlayback();
  auto menu = music->player();
  waitForFetches();
  EXPECT_TRUE(std::filesystem::exists(cached(kPiano)));  // kept for later
  // When the fetch completes, the key is "menu" and no longer kPiano, so the file is stored but
  // does not replace the running tune.
  EXPECT_EQ(music->player(), menu);
  EXPECT_EQ(music->playingKey(), "menu");
}

TEST_F(MusicTest, UnsafeIdsNeverReachTheDiskOrTheNetwork) {
  // An id goes into both a file name and a URL path. For example, "a/b" would give
  // "music_a/b.mp3", a file in another folder, so such ids are refused before any request is made.
  for (const char* id : {"../../etc/passwd", "", "a/b", "x y"}) {
    EXPECT_THROW(loop.await(music->trackFile(id)), std::invalid_argument) << id;
  }
  EXPECT_TRUE(cdn.requests().empty());
}

TEST_F(MusicTest, SelectionPreviewAndUnlocksPersist) {
  platform::writeFileAtomically(cached(kChill), sampleTrack());
  store->setMusic(false);
  // Sets a preview first, so that the check after select shows that choosing a track also ends the
  // preview.
  music->setPreviewingId(kPiano);
  EXPECT_TRUE(loop.await(music->select(kChill)));  // music off: stored, nothing plays
  EXPECT_FALSE(music->previewingId().get());
  EXPECT_EQ(defaults.object("selected_music_id_v1"), DefaultsValue(kChill));
  EXPECT_FALSE(music->player());
  EXPECT_EQ(makePlayer()->currentId().get(), kChill);  // the next launch starts with it

  // Clearing the selection removes the stored key instead of writing an empty value, so the next
  // player also starts without one.
  music->setSelection(std::nullopt);
  EXPECT_FALSE(defaults.object("selected_music_id_v1"));
  EXPECT_FALSE(makePlayer()->currentId().get());

  music->unlock(dotwell::musicTracks()[3]);
  music->unlock(dotwell::musicTracks()[2]);
  // The unlocked keys form a std::set, and the array in user defaults is expected in the same
  // string order.
  EXPECT_EQ(music->unlockedKeys().get(), (std::set<std::string>{"music_piano_4", "music_piano_9"}));
  EXPECT_EQ(defaults.object("unlocked_music"),
            DefaultsValue(DefaultsValue::Array{DefaultsValue("music_piano_4"), DefaultsValue("music_piano_9")}));
  EXPECT_EQ(makePlayer()->unlockedKeys().get(), music->unlockedKeys().get());
}

TEST_F(MusicTest, PreviewEndsBackInTheModesMusic) {
  store->setMusic(true);
  // The preview state is set by hand, without fetching a track, so stopPreview has something to
  // leave. The mode is still menu, hence the return to "menu".
  music->setPreviewingId(kChill);
  music->setPlayingKey(kChill);
  music->stopPreview();
  EXPECT_FALSE(music->previewingId().get());
  EXPECT_EQ(music->playingKey(), "menu");

  // This switch works beside the user's own setting, which stays on throughout; lifting it
  // therefore brings the menu tune back without a call to updatePlayback.
  music->setAdminMusicDisabled(true);
  EXPECT_FALSE(music->playingKey());
  music->setAdminMusicDisabled(false);
  EXPECT_EQ(music->playingKey(), "menu");
}

// The sound output opened ahead of the first tune (SDL's disk driver standing in for a device):
// opened only when music is to play, held silent, and done by the time the player is gone.
TEST_F(MusicTest, TheOutputOpensAheadOnlyWhenMusicIsToPlay) {
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", (dir / "out.raw").c_str(), 1);
  // Nothing plays here: turning the music on would start the menu tune.
  onMusic = nullptr;
  const struct {
    bool musicOn;
    bool adminDisabled;
    bool opened;
  } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.musicOn ? "music on" : "music off") + (c.adminDisabled ? ", disabled" : ""));
    // The last option turns manual rendering off, so this engine goes through SDL. Each case needs
    // a new one, made before the player that receives it, because driverName would still tell of
    // an earlier opening.
    engine = std::make_shared<platform::media::AudioEngine>(
        platform::media::AudioEngineOptions{{8000, 1}, 2, 512, false});
    music = makePlayer();
    store->setMusic(c.musicOn);
    // The switch applies playback at once (stops it here): set only to disable.
    if (c.adminDisabled) music->setAdminMusicDisabled(true);
    music->openOutputAhead();
    music->openOutputAhead();  // once is enough
    music.reset();             // waits for the opening
    EXPECT_EQ(engine->driverName(), c.opened ? "disk" : "");
    EXPECT_FALSE(engine->isRunning());
    engine->stop();
  }
  ::unsetenv("SDL_AUDIODRIVER");
  // The loop leaves music null, and the handler restored next dereferences it, so the player has
  // to come back first.
  music = makePlayer();
  onMusic = [this](bool on) { on ? music->updatePlayback() : music->stop(); };
}
