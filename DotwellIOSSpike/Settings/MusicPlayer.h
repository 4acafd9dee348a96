#pragma once
// The background music: the menu tune from the app package everywhere outside a drawing, and,
// while a drawing is coloured, the track the user chose. Tracks come from the content CDN's raw
// files ("<cdn>/<id>") once, and are kept as "music_<id>.mp3" in the caches folder for ever.
// Tunes loop and cross-fade (1 s, to volume 0.6); nothing plays while music is off in the
// settings store or the admin switch disables it. The choice and the unlocked tracks persist in
// user defaults.
//
// A download is kept only when it answered 2xx and arrived whole: the body streams into a
// temporary file that is renamed into place only then, so neither an error page nor a
// half-written file is ever played or kept. Track ids are checked before they become file names.
//
// Lives on the main loop; downloads run on the HTTP client's thread and resume here.
#include <Platform/Core/LocalServices.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/Media/AudioEngine.h>
#include <Platform/Media/AudioPlayer.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/Storage/UserDefaults.h>
#include <Settings/MusicTrack.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform::net {
class HTTPClient;
}

namespace dotwell {

class SettingsStore;

class MusicPlayer {
 public:
  enum class Mode { menu, game };

  static constexpr platform::DefaultsKey<std::string> kSelectedKey{"selected_music_id_v1"};
  static constexpr std::string_view kUnlockedKey = "unlocked_music";
  static constexpr std::chrono::milliseconds fadeDuration{1000};
  static constexpr float targetVolume = 0.6f;
  /// The content CDN's raw files, as a path on the local services (`platform::LocalServices`);
  /// the app sets the real origin through Configuration::cdn.
  static constexpr std::string_view kDevelopmentCDNPath = "/raw_files";

  struct Configuration {
    /// The CDN's origin followed by "/raw_files", without a trailing slash.
    std::string cdn{platform::LocalServices::url(kDevelopmentCDNPath)};
    platform::UserDefaults* defaults = nullptr;              // the standard defaults when null
    platform::Bundle* bundle = nullptr;                      // the app package when null
    std::filesystem::path cachesFolder{};                    // the container's caches when empty
    platform::net::HTTPClient* http = nullptr;               // the shared client when null
    std::shared_ptr<platform::media::AudioEngine> engine{};  // a 44.1 kHz stereo output when null
  };

  static MusicPlayer& shared();
  /// Replaces the shared player (tests); nullptr builds a fresh one on the next access.
  static void setShared(std::unique_ptr<MusicPlayer> player);

  MusicPlayer(SettingsStore& settings, Configuration configuration);
  ~MusicPlayer();
  MusicPlayer(const MusicPlayer&) = delete;
  MusicPlayer& operator=(const MusicPlayer&) = delete;

  const std::string& cdn() const { return cdn_; }
  const std::array<MusicTrack, 6>& tracks() const { return musicTracks(); }

  const platform::Published<std::optional<std::string>>& currentId() const { return currentId_; }
  const platform::Published<std::optional<std::string>>& previewingId() const { return previewingId_; }
  const platform::Published<std::set<std::string>>& unlockedKeys() const { return unlockedKeys_; }
  const platform::Published<bool>& adminMusicDisabled() const { return adminMusicDisabled_; }
  /// Every change re-applies playback.
  void setAdminMusicDisabled(bool disabled);
  /// The music panel marks the preview it starts.
  void setPreviewingId(std::optional<std::string> id);

  Mode mode() const { return mode_; }
  /// The game screen sets the mode, then calls updatePlayback().
  void setMode(Mode mode) { mode_ = mode; }
  /// "menu" for the menu tune, a track id for a track; absent when nothing plays or is fetched.
  const std::optional<std::string>& playingKey() const { return playingKey_; }
  void setPlayingKey(std::optional<std::string> key) { playingKey_ = std::move(key); }

  /// Applies the music switch, the admin switch and the mode.
  void updatePlayback();
  /// Opens the sound output on a thread of its own, held silent, when music is to play: the
  /// first tune then starts without waiting for the device to open. Nothing is heard until a
  /// tune starts; a failure is left for that start to meet and report.
  void openOutputAhead();
  /// Fades out and stops whatever plays.
  void stop();
  /// Plays track `id`, fetching it first when it is not cached; nothing when it is already the
  /// playing key. A failed fetch stays silent (and is not retried until the key changes).
  void playTrack(const std::string& id);
  /// Fetches track `id`, makes it the selection and plays it when music is on. False when the
  /// fetch failed (the selection is then unchanged). Awaited on the main loop.
  platform::Task<bool> select(std::string id);
  /// Sets or clears the selection without fetching, ends a preview and re-applies playback.
  void setSelection(std::optional<std::string> id);
  /// Ends a running preview and re-applies playback.
  void stopPreview();
  void unlock(const MusicTrack& track);

  /// The cached file of track `id`, downloaded first when missing. Throws std::invalid_argument
  /// for an id that cannot be a file name, std::runtime_error for a non-2xx answer, and the
  /// HTTP client's URLError for a transport failure; in every case nothing is left in the cache.
  platform::Task<std::filesystem::path> trackFile(std::string id);

  /// The current player (tests and diagnostics).
  std::shared_ptr<platform::media::AudioPlayer> player() const { return player_; }
  /// Track fetches started by playTrack that have not ended yet.
  std::size_t pendingFetches() const;

 private:
  void startPlayer(const std::filesystem::path& file);
  platform::Task<void> fetchAndPlay(std::string id, std::weak_ptr<int> alive);

  SettingsStore& settings_;
  std::string cdn_;
  platform::UserDefaults& defaults_;
  platform::Bundle& bundle_;
  std::filesystem::path cachesFolder_;
  platform::net::HTTPClient& http_;
  std::shared_ptr<platform::media::AudioEngine> engine_;

  platform::Published<std::optional<std::string>> currentId_;
  platform::Published<std::optional<std::string>> previewingId_;
  platform::Published<std::set<std::string>> unlockedKeys_;
  platform::Published<bool> adminMusicDisabled_{false};
  Mode mode_ = Mode::menu;
  std::optional<std::string> playingKey_;
  std::shared_ptr<platform::media::AudioPlayer> player_;
  // Set once the output opened ahead has opened (or failed to): the player waits for it before
  // it goes, so the opening never outlives it.
  std::shared_future<void> outputOpened_;

  // Fetch tasks check it after each wait: a destroyed player is never touched.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<platform::TaskHandle<void>> fetches_;
};

}  // namespace dotwell
