// The four switches: what each stored value reads as, what each assignment stores, and that the
// music switch (only it) reaches the music player, also when its value does not change.
#include "SettingsFixture.h"

using dotwell::SettingsStore;
using platform::DefaultsValue;

namespace {
using SettingsStoreTest = dotwell::test::SettingsFixture;
}

TEST_F(SettingsStoreTest, FreshInstallHasEverySwitchOnAndWritesNothing) {
  auto store = makeStore();
  EXPECT_TRUE(store->sfx());
  EXPECT_TRUE(store->music());
  EXPECT_TRUE(store->haptics());
  EXPECT_TRUE(store->drawingAnimations());
  EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
}

TEST_F(SettingsStoreTest, StoredValuesReadByTheTypeRules) {
  struct Case {
    const char* what;
    std::optional<DefaultsValue> stored;
    bool sfx;         // read under "set_sfx"
    bool animations;  // read under the drawing-animations key
  };
  const Case cases[] = {
      {"absent", std::nullopt, true, true},          {"false", DefaultsValue(false), false, false},
      {"true", DefaultsValue(true), true, true},     {"text", DefaultsValue("no"), true, false},
      {"integer 0", DefaultsValue(0), false, false}, {"integer 1", DefaultsValue(1), true, true},
      {"integer 2", DefaultsValue(2), true, false},  {"real 0.5", DefaultsValue(0.5), true, false},
  };
  for (const auto& c : cases) {
    defaults.removeDomain();
    if (c.stored) {
      defaults.set("set_sfx", *c.stored);
      defaults.set("DrawingAnimationsManager_AnimationsEnabled", *c.stored);
    }
    auto store = makeStore();
    EXPECT_EQ(store->sfx().get(), c.sfx) << c.what;
    EXPECT_EQ(store->drawingAnimations().get(), c.animations) << c.what;
  }
}

TEST_F(SettingsStoreTest, AssignmentsPublishThenStoreWithTheirTypes) {
  auto store = makeStore();
  std::vector<bool> seen;
  std::optional<DefaultsValue> storedWhenTold = DefaultsValue("unset");
  auto sub = store->haptics().publisher().sink([&](bool v) {
    seen.push_back(v);
    storedWhenTold = defaults.object("set_haptics");
  });
  store->setHaptics(false);
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(storedWhenTold, std::nullopt);  // observers hear the value before it is written
  EXPECT_EQ(defaults.object("set_haptics"), DefaultsValue(false));

  store->setSfx(false);
  EXPECT_EQ(defaults.object("set_sfx"), DefaultsValue(false));
  store->setDrawingAnimations(false);
  EXPECT_EQ(defaults.object("DrawingAnimationsManager_AnimationsEnabled"), DefaultsValue(0));  // an integer
  store->setDrawingAnimations(true);
  EXPECT_EQ(defaults.object("DrawingAnimationsManager_AnimationsEnabled"), DefaultsValue(1));
  EXPECT_TRUE(musicSwitches.empty());  // only music reaches the player

  auto reread = makeStore();  // a later launch sees what was stored
  EXPECT_FALSE(reread->sfx());
  EXPECT_FALSE(reread->haptics());
  EXPECT_TRUE(reread->drawingAnimations());
}

TEST_F(SettingsStoreTest, MusicSwitchStoresAndDrivesTheMusicEveryTime) {
  auto store = makeStore();
  store->setMusic(false);
  EXPECT_EQ(defaults.object("set_music"), DefaultsValue(false));
  store->setMusic(true);
  store->setMusic(true);  // unchanged: still re-applied
  EXPECT_EQ(musicSwitches, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(defaults.object("set_music"), DefaultsValue(true));
}
