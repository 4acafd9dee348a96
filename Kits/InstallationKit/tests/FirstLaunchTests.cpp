// The first-launch flag: true once, then false, whatever was stored before.
#include <InstallationKit/FirstLaunchChecker.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <optional>

namespace orvik {
namespace {

TEST(FirstLaunchTest, AnswersFromTheStoredNumberThenStoresFalse) {
  struct Case {
    const char* name;
    std::optional<platform::DefaultsValue> stored;
    bool firstAnswer;
  };
  // Numbers decide the answer by being zero or not. Text and data are not numbers, so even the
  // text "no" reads as nothing stored and gives true.
  const Case cases[] = {
      {"nothing stored", std::nullopt, true},
      {"stored true", platform::DefaultsValue(true), true},
      {"stored false", platform::DefaultsValue(false), false},
      {"stored integer 1", platform::DefaultsValue(1), true},
      {"stored integer 0", platform::DefaultsValue(0), false},
      {"stored text", platform::DefaultsValue("no"), true},
      {"stored data", platform::DefaultsValue(platform::DefaultsValue::Data{1}), true},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so the false written by one case cannot answer the next.
    platform::test::TempDir dir;
    platform::UserDefaults defaults("first-launch", dir.path());
    if (c.stored) defaults.set("OrvikPublishingSDKIsFirstLaunch", *c.stored);
    FirstLaunchChecker checker(defaults);

    EXPECT_EQ(checker.isFirstLaunch(), c.firstAnswer) << c.name;
    // False must be written after every answer, also over text or data.
    EXPECT_EQ(defaults.object("OrvikPublishingSDKIsFirstLaunch"), platform::DefaultsValue(false)) << c.name;
    // Asked again through the same checker and then through a new one: the memory is in the store,
    // not in the object.
    EXPECT_FALSE(checker.isFirstLaunch()) << c.name;
    EXPECT_FALSE(FirstLaunchChecker(defaults).isFirstLaunch()) << c.name;
  }
}

TEST(FirstLaunchTest, AnswerSurvivesARestartOfTheStore) {
  platform::test::TempDir dir;
  {
    // The inner scope destroys this store before the same name and folder are opened again, so the
    // second answer has to come from disk.
    platform::UserDefaults defaults("first-launch", dir.path());
    EXPECT_TRUE(FirstLaunchChecker(defaults).isFirstLaunch());
  }
  platform::UserDefaults reopened("first-launch", dir.path());
  EXPECT_FALSE(FirstLaunchChecker(reopened).isFirstLaunch());
}

}  // namespace
}  // namespace orvik
