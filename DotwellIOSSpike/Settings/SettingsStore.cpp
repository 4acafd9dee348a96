/*
 * Keeps four on/off switches in memory and in user defaults. The constructor reads each key once
 * through the two readers below; from then on a setter changes the published value first and
 * writes that same value back. The music setter ends by calling the handler, which in the shared
 * store drives the shared music player.
 */
#include <Settings/MusicPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {

std::unique_ptr<SettingsStore>& settingsStoreSlot() {
  static std::unique_ptr<SettingsStore> store;
  return store;
}

// A stored boolean; a stored 0 or 1 of another numeric type counts too, as the phone's numbers
// bridge to booleans only for those two values. Anything else (a text, say) reads as on.
bool readSwitch(const platform::UserDefaults& defaults, std::string_view key) {
  const auto value = defaults.object(key);
  if (!value) return true;
  if (auto b = value->boolValue()) return *b;
  if (auto i = value->integerValue(); i && (*i == 0 || *i == 1)) return *i == 1;
  if (auto r = value->realValue(); r && (*r == 0.0 || *r == 1.0)) return *r == 1.0;
  return true;
}

bool readDrawingAnimations(const platform::UserDefaults& defaults) {
  const auto key = SettingsStore::kDrawingAnimationsKey.name;
  // Absence is tested first because the comparison below accepts only 1: a missing key reads as
  // on, while a stored 0 or 2 reads as off.
  if (!defaults.object(key)) return true;
  return defaults.integer(key) == 1;
}

}  // namespace

SettingsStore& SettingsStore::shared() {
  platform::assertOnMainLoop();
  auto& slot = settingsStoreSlot();
  if (!slot) {
    // The handler looks the player up on each call instead of capturing it, so it reaches a player
    // replaced later.
    slot = std::make_unique<SettingsStore>(platform::UserDefaults::standard(), [](bool on) {
      if (on) {
        MusicPlayer::shared().updatePlayback();
      } else {
        MusicPlayer::shared().stop();
      }
    });
  }
  return *slot;
}

void SettingsStore::setShared(std::unique_ptr<SettingsStore> store) { settingsStoreSlot() = std::move(store); }

SettingsStore::SettingsStore(platform::UserDefaults& defaults, MusicSwitchHandler onMusicSwitch)
    : defaults_(defaults),
      onMusicSwitch_(std::move(onMusicSwitch)),
      sfx_(readSwitch(defaults, kSfxKey.name)),
      music_(readSwitch(defaults, kMusicKey.name)),
      haptics_(readSwitch(defaults, kHapticsKey.name)),
      drawingAnimations_(readDrawingAnimations(defaults)) {}

void SettingsStore::setSfx(bool on) {
  sfx_.set(on);
  platform::set(defaults_, kSfxKey, sfx_.get());
}

void SettingsStore::setHaptics(bool on) {
  haptics_.set(on);
  platform::set(defaults_, kHapticsKey, haptics_.get());
}

void SettingsStore::setMusic(bool on) {
  music_.set(on);
  platform::set(defaults_, kMusicKey, music_.get());
  // Runs last, so a handler that reads this store or the defaults finds the new value; an empty
  // handler is skipped.
  if (onMusicSwitch_) onMusicSwitch_(music_.get());
}

void SettingsStore::setDrawingAnimations(bool on) {
  drawingAnimations_.set(on);
  platform::set(defaults_, kDrawingAnimationsKey, std::int64_t{drawingAnimations_.get() ? 1 : 0});
}

}  // namespace dotwell
