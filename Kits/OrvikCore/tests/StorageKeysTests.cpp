// StorageKeys: the exact key texts, their round trip, and the user-defaults operations over them.
#include <OrvikCore/StorageKeys.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

namespace orvik {
namespace {

using StorageKeys::AppState;
using StorageKeys::UserData;

// Each text is looked up in both families, so a key of one family must also be unknown to the
// other.
TEST(StorageKeysTest, KeyTextsRoundTripExactly) {
  struct Case {
    std::string_view text;
    std::optional<UserData> userData;
    std::optional<AppState> appState;
  };
  // The lower-case row and the row with a trailing blank miss because the lookup compares the
  // whole text, byte by byte.
  const Case cases[] = {
      {"com.orvik.psdk.installationId", UserData::installationId, std::nullopt},
      {"OrvikSurveyAnswers", UserData::surveyUserDefaults, std::nullopt},
      {"OrvikOnboardingShown", std::nullopt, AppState::onboardingShown},
      {"OrvikPublishingSDKIsFirstLaunch", std::nullopt, AppState::isFirstLaunch},
      {"orviksurveyanswers", std::nullopt, std::nullopt},
      {"OrvikSurveyAnswers ", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StorageKeys::fromRawValue<UserData>(c.text), c.userData) << c.text;
    EXPECT_EQ(StorageKeys::fromRawValue<AppState>(c.text), c.appState) << c.text;
    if (c.userData) {
      EXPECT_EQ(StorageKeys::rawValue(*c.userData), c.text);
    }
    if (c.appState) {
      EXPECT_EQ(StorageKeys::rawValue(*c.appState), c.text);
    }
  }
}

// The reverse lookup walks these lists, so a key missing from one could not be found by its text.
// std::array compares element by element, which makes the order count too.
TEST(StorageKeysTest, CasesAreListedInDeclarationOrder) {
  EXPECT_EQ(StorageKeys::allCases<UserData>, (std::array{UserData::installationId, UserData::surveyUserDefaults}));
  EXPECT_EQ(StorageKeys::allCases<AppState>, (std::array{AppState::onboardingShown, AppState::isFirstLaunch}));
}

class StorageKeyDefaultsTest : public ::testing::Test {
 protected:
  // Declared before defaults because members are initialized in declaration order and the store
  // takes this directory's path. Destruction runs the other way, so the store goes first.
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"keys", dir.path()};
};

// The bool and integer reads cannot report absence, so a missing entry looks like false or 0. The
// other reads return an optional and give nothing.
TEST_F(StorageKeyDefaultsTest, ReadsOfAFreshStoreGiveTheStoresDefaults) {
  EXPECT_FALSE(boolForKey(defaults, AppState::onboardingShown));
  EXPECT_EQ(integerForKey(defaults, AppState::isFirstLaunch), 0);
  EXPECT_EQ(stringForKey(defaults, UserData::installationId), std::nullopt);
  EXPECT_EQ(objectForKey(defaults, UserData::installationId), std::nullopt);
  EXPECT_EQ(dictionaryForKey(defaults, UserData::surveyUserDefaults), std::nullopt);
  EXPECT_EQ(dataForKey(defaults, UserData::surveyUserDefaults), std::nullopt);
}

TEST_F(StorageKeyDefaultsTest, OperationsUseTheKeyText) {
  setForKey(defaults, platform::DefaultsValue(true), AppState::onboardingShown);
  // Reads back through the literal text. A changed key text would fail here, while a write and a
  // read through the same key would still agree.
  EXPECT_TRUE(defaults.boolValue("OrvikOnboardingShown"));
  EXPECT_TRUE(boolForKey(defaults, AppState::onboardingShown));

  setValueForKey(defaults, platform::DefaultsValue("abc"), UserData::installationId);
  EXPECT_EQ(defaults.string("com.orvik.psdk.installationId"), "abc");
  EXPECT_EQ(valueForKey(defaults, UserData::installationId), platform::DefaultsValue("abc"));

  platform::DefaultsValue::Dictionary answers{{"survey-1", platform::DefaultsValue("yes")}};
  // Wraps a copy of answers, which leaves the original intact for the comparison below.
  setForKey(defaults, platform::DefaultsValue(answers), UserData::surveyUserDefaults);
  EXPECT_EQ(dictionaryForKey(defaults, UserData::surveyUserDefaults), answers);
  EXPECT_EQ(stringForKey(defaults, UserData::surveyUserDefaults), std::nullopt);  // another kind
}

// An empty optional and removeObjectForKey both delete. Each is tried after a value was stored, so
// there is an entry to remove.
TEST_F(StorageKeyDefaultsTest, SettingNothingOrRemovingDeletesTheEntry) {
  setForKey(defaults, platform::DefaultsValue(true), AppState::isFirstLaunch);
  setForKey(defaults, std::nullopt, AppState::isFirstLaunch);
  // Read as an object because boolForKey would give false both for a stored false and for a
  // missing entry.
  EXPECT_EQ(defaults.object("OrvikPublishingSDKIsFirstLaunch"), std::nullopt);

  // A key does not fix the kind of its value: the number 3 goes under the same key that held a
  // boolean above.
  setValueForKey(defaults, platform::DefaultsValue(3), AppState::isFirstLaunch);
  EXPECT_EQ(integerForKey(defaults, AppState::isFirstLaunch), 3);
  removeObjectForKey(defaults, AppState::isFirstLaunch);
  EXPECT_EQ(objectForKey(defaults, AppState::isFirstLaunch), std::nullopt);
}

}  // namespace
}  // namespace orvik
