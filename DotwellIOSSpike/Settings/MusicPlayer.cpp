/*
 * Plays the menu tune or a chosen track, cross-fading from one player to the next. updatePlayback
 * weighs the music setting, the admin switch, the mode and the current id, and ends in stop, the
 * bundled tune or playTrack. A track's file comes from trackFile, cached or downloaded, and goes
 * to startPlayer. playingKey_ ties this together: playTrack sets it before fetching, so repeated
 * calls do nothing and a fetch that ends after the key changed is not played. The selection and
 * unlocked keys are loaded from user defaults and written back on change.
 */
#include <Settings/MusicPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Settings/SettingsLog.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Media/MediaError.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Storage/Container.h>

#include <algorithm>
#include <stdexcept>

namespace dotwell {

namespace media = platform::media;

namespace {

std::unique_ptr<MusicPlayer>& musicPlayerSlot() {
  static std::unique_ptr<MusicPlayer> player;
  return player;
}

// Ids become file names: letters, digits, '-' and '_' only.
bool isSafeId(const std::string& id) {
  // A slash would split the file name built in trackFile into folders, so "a/b" is refused, as are
  // empty ids and ids over 128 characters.
  return !id.empty() && id.size() <= 128 && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// A missing array gives an empty set, and entries that are not strings are skipped.
std::set<std::string> readUnlocked(const platform::UserDefaults& defaults) {
  std::set<std::string> keys;
  if (auto array = defaults.array(MusicPlayer::kUnlockedKey)) {
    for (const auto& value : *array) {
      if (auto s = value.stringValue()) keys.insert(*s);
    }
  }
  return keys;
}

}  // namespace

MusicPlayer& MusicPlayer::shared() {
  platform::assertOnMainLoop();
  auto& slot = musicPlayerSlot();
  if (!slot) slot = std::make_unique<MusicPlayer>(SettingsStore::shared(), Configuration{});
  return *slot;
}

void MusicPlayer::setShared(std::unique_ptr<MusicPlayer> player) { musicPlayerSlot() = std::move(player); }

// Empty configuration fields fall back to the app-wide objects, except the CDN base, which is
// taken as given. defaults_ must be declared before currentId_ and unlockedKeys_, because both
// read it while being initialised.
MusicPlayer::MusicPlayer(SettingsStore& settings, Configuration c)
    : settings_(settings),
      cdn_(std::move(c.cdn)),
      defaults_(c.defaults ? *c.defaults : platform::UserDefaults::standard()),
      bundle_(c.bundle ? *c.bundle : platform::Bundle::main()),
      cachesFolder_(c.cachesFolder.empty() ? platform::Container::shared().caches() : std::move(c.cachesFolder)),
      http_(c.http ? *c.http : platform::net::HTTPClient::shared()),
      engine_(c.engine ? std::move(c.engine)
                       : std::make_shared<media::AudioEngine>(media::AudioEngineOptions{{44100, 2}, 0, 2048, false})),
      currentId_(platform::get(defaults_, kSelectedKey)),
      unlockedKeys_(readUnlocked(defaults_)) {}

MusicPlayer::~MusicPlayer() {
  // An output still opening in the background is waited for before anything is torn down.
  if (outputOpened_.valid()) outputOpened_.wait();
  // Expired before the fetches are cancelled, so a coroutine that gets past its file await from
  // here on returns without starting playback.
  alive_.reset();
  for (auto& f : fetches_) f.cancel();
  // Joined, not only cancelled: a fetch works with the player's members until it has unwound.
  for (auto& f : fetches_) f.join(platform::CoroutineScope::kJoinTimeout);
  if (player_) player_->stop();
}

std::size_t MusicPlayer::pendingFetches() const {
  return static_cast<std::size_t>(
      std::count_if(fetches_.begin(), fetches_.end(), [](const auto& f) { return !f.isDone(); }));
}

void MusicPlayer::setAdminMusicDisabled(bool disabled) {
  adminMusicDisabled_.set(disabled);
  updatePlayback();
}

void MusicPlayer::setPreviewingId(std::optional<std::string> id) { previewingId_.set(std::move(id)); }

void MusicPlayer::updatePlayback() {
  platform::assertOnMainLoop();
  if (!settings_.music() || adminMusicDisabled_.get()) {
    stop();
    return;
  }
  if (mode_ == Mode::menu) {
    if (playingKey_ == "menu") return;
    auto tune = bundle_.url("Music_Menu", "mp3", "music");
    if (!tune) {
      settingsLog().error("the menu tune is missing from the app package");
      return;
    }
    playingKey_ = "menu";
    startPlayer(*tune);
    return;
  }
  if (currentId_.get()) {
    playTrack(*currentId_.get());
  } else {
    stop();
  }
}

void MusicPlayer::openOutputAhead() {
  platform::assertOnMainLoop();
  // A valid future means the output was already asked for, so a further call opens nothing.
  if (!settings_.music() || adminMusicDisabled_.get() || outputOpened_.valid()) return;
  outputOpened_ = engine_->openPausedInBackground();
}

void MusicPlayer::stop() {
  // Clearing the key also keeps a track still being fetched from starting when it arrives.
  playingKey_.reset();
  if (player_) {
    auto old = std::move(player_);
    old->setVolume(0.0f, fadeDuration);
    // The task's copy keeps the old player alive through its fade, although player_ is already
    // empty.
    platform::Clock::shared().schedule(fadeDuration, platform::mainExecutor(), [old] { old->stop(); });
  }
  player_.reset();
}

void MusicPlayer::playTrack(const std::string& id) {
  platform::assertOnMainLoop();
  if (playingKey_ == id) return;
  playingKey_ = id;
  // Finished fetches are dropped here, so the list does not grow with every track change.
  std::erase_if(fetches_, [](const auto& f) { return f.isDone(); });
  fetches_.push_back(platform::spawn(platform::mainExecutor(), fetchAndPlay(id, alive_)));
}

platform::Task<void> MusicPlayer::fetchAndPlay(std::string id, std::weak_ptr<int> alive) {
  std::filesystem::path file;
  try {
    file = co_await trackFile(id);
  } catch (const std::exception& e) {
    // Left at this key on purpose: the same track is not fetched again until the key changes.
    if (!platform::isCancellation(e)) settingsLog().notice("track {} not fetched: {}", id, e.what());
    co_return;
  }
  // Checked first because the next line reads a member. If "a" is still loading when "b" is asked
  // for, the key is "b" when the file of "a" arrives, and it is not played.
  if (alive.expired()) co_return;
  if (playingKey_ == id) startPlayer(file);
}

// Changes nothing until the file is at hand: a failed fetch returns false and leaves selection,
// preview and playback as they were. Cancellation is rethrown rather than reported as a failure.
platform::Task<bool> MusicPlayer::select(std::string id) {
  platform::assertOnMainLoop();
  std::weak_ptr<int> alive = alive_;
  std::filesystem::path file;
  try {
    file = co_await trackFile(id);
  } catch (const std::exception& e) {
    if (platform::isCancellation(e)) throw;
    settingsLog().notice("track {} not selected: {}", id, e.what());
    co_return false;
  }
  if (alive.expired()) co_return false;
  previewingId_.set(std::nullopt);
  currentId_.set(id);
  platform::set(defaults_, kSelectedKey, id);
  if (settings_.music()) {
    // The file is ready, so the key is set and the player started here without going through
    // playTrack.
    playingKey_ = id;
    startPlayer(file);
  } else {
    stop();
  }
  co_return true;
}

// Unlike select, stores the choice before any file is fetched; an empty id removes the stored one.
void MusicPlayer::setSelection(std::optional<std::string> id) {
  previewingId_.set(std::nullopt);
  currentId_.set(id);
  if (id) {
    platform::set(defaults_, kSelectedKey, *id);
  } else {
    defaults_.remove(kSelectedKey.name);
  }
  // Without this, updatePlayback would return early when the key already matches what it is about
  // to play.
  playingKey_.reset();
  updatePlayback();
}

void MusicPlayer::stopPreview() {
  // With no preview there is nothing to undo, and going on would restart the current tune.
  if (!previewingId_.get()) return;
  previewingId_.set(std::nullopt);
  playingKey_.reset();
  updatePlayback();
}

// Keyed by titleKey, not by track id. The whole set is written each time, so unlocking a track
// twice changes nothing.
void MusicPlayer::unlock(const MusicTrack& track) {
  auto keys = unlockedKeys_.get();
  keys.insert(track.titleKey);
  unlockedKeys_.set(keys);
  platform::DefaultsValue::Array stored;
  for (const auto& k : keys) stored.emplace_back(k);
  defaults_.set(kUnlockedKey, std::move(stored));
}

platform::Task<std::filesystem::path> MusicPlayer::trackFile(std::string id) {
  if (!isSafeId(id)) throw std::invalid_argument("track id is not a valid file id");
  auto local = cachesFolder_ / ("music_" + id + ".mp3");
  std::error_code ec;
  // The error code overload treats a path that cannot be examined as not cached, instead of
  // throwing.
  if (std::filesystem::is_regular_file(local, ec)) co_return local;

  auto url = platform::net::URL::parse(cdn_ + "/" + platform::net::percentEncodePathSegment(id));
  if (!url) throw std::invalid_argument("the content CDN base is not a valid URL");
  platform::net::URLRequest request(*url);
  // The body lands in a temporary file renamed into place only after a whole 2xx answer.
  auto response = co_await http_.download(std::move(request), local);
  if (!response.response.isSuccess()) {
    throw std::runtime_error("content CDN answered " + std::to_string(response.statusCode()));
  }
  co_return local;
}

// The new player must open and start before the old one is touched, so a failure leaves the
// previous tune playing.
void MusicPlayer::startPlayer(const std::filesystem::path& file) {
  std::shared_ptr<media::AudioPlayer> next;
  try {
    next = media::AudioPlayer::open(file, engine_);
  } catch (const media::MediaError& e) {
    settingsLog().error("cannot play {}: {}", file.filename().string(), e.what());
    return;
  }
  next->setNumberOfLoops(-1);
  // Silent before play, so the fade to the target volume starts from zero.
  next->setVolume(0.0f);
  if (!next->play()) return;
  next->setVolume(targetVolume, fadeDuration);
  if (player_) {
    auto previous = player_;
    previous->setVolume(0.0f, fadeDuration);
    platform::Clock::shared().schedule(fadeDuration, platform::mainExecutor(), [previous, next] {
      if (previous != next) previous->stop();
    });
  }
  player_ = std::move(next);
}

}  // namespace dotwell
