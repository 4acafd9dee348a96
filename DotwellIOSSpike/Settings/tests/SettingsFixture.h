#pragma once
// What the settings tests share: a virtual-clock loop, a private user-defaults suite and a store
// over it whose music switch is recorded.
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Settings/SettingsStore.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace dotwell::test {

struct SettingsFixture : ::testing::Test {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"settings-test", dir / "prefs"};
  std::vector<bool> musicSwitches;
  std::function<void(bool)> onMusic;  // set by tests that wire a music player

  std::unique_ptr<SettingsStore> makeStore() {
    return std::make_unique<SettingsStore>(defaults, [this](bool on) {
      musicSwitches.push_back(on);
      if (onMusic) onMusic(on);
    });
  }
};

}  // namespace dotwell::test
