#pragma once
// The user's four switches (sound effects, music, haptics, drawing animations): read from the
// standard user defaults once when the store is built, published to observers, and written back
// on every assignment. The players read them at request time; turning music on or off also
// starts or fades out the music at once.
//
// Reads never fail: a missing key, or a value of the wrong type under a boolean key, reads as
// on. The drawing-animations key holds an integer (1 on, 0 off) and reads as on only when that
// integer is 1. The store never re-reads defaults after it was built.
//
// Lives on the main loop.
#include <Platform/Core/Published.h>
#include <Platform/Storage/UserDefaults.h>

#include <functional>
#include <memory>

namespace dotwell {

class SettingsStore {
 public:
  static constexpr platform::DefaultsKey<bool> kSfxKey{"set_sfx"};
  static constexpr platform::DefaultsKey<bool> kMusicKey{"set_music"};
  static constexpr platform::DefaultsKey<bool> kHapticsKey{"set_haptics"};
  static constexpr platform::DefaultsKey<std::int64_t> kDrawingAnimationsKey{
      "DrawingAnimationsManager_AnimationsEnabled"};

  /// Told after every assignment of `music` (also an unchanged one) with the new value.
  using MusicSwitchHandler = std::function<void(bool on)>;

  /// The shared store over the standard user defaults; its music handler drives the shared
  /// music player. Built on first access.
  static SettingsStore& shared();
  /// Replaces the shared store (tests); nullptr builds a fresh one on the next access.
  static void setShared(std::unique_ptr<SettingsStore> store);

  SettingsStore(platform::UserDefaults& defaults, MusicSwitchHandler onMusicSwitch);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  /// Readable as bool (`if (store.sfx())`); observers subscribe to `.publisher()`.
  const platform::Published<bool>& sfx() const { return sfx_; }
  const platform::Published<bool>& music() const { return music_; }
  const platform::Published<bool>& haptics() const { return haptics_; }
  const platform::Published<bool>& drawingAnimations() const { return drawingAnimations_; }

  /// Each publishes the value, then stores it (music then starts or stops the music).
  void setSfx(bool on);
  void setMusic(bool on);
  void setHaptics(bool on);
  void setDrawingAnimations(bool on);

 private:
  platform::UserDefaults& defaults_;
  MusicSwitchHandler onMusicSwitch_;
  platform::Published<bool> sfx_;
  platform::Published<bool> music_;
  platform::Published<bool> haptics_;
  platform::Published<bool> drawingAnimations_;
};

}  // namespace dotwell
