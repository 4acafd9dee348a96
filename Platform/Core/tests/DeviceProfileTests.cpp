/*
 * Checks the device presets, the locale and time zone taken from environment variables, and
 * replacing the process-wide current profile. Tests change variables through the fixture's set(),
 * which remembers the old values for TearDown to restore. The variables must be set before a
 * profile is built.
 */
#include <Platform/Core/DeviceProfile.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace platform {
namespace {

/// Sets environment variables for one test and puts the old values back.
class EnvironmentTest : public ::testing::Test {
 protected:
  void set(const char* name, const char* value) {
    // Only the first change of a name is recorded. The locale test sets LC_ALL once per row, and a
    // second recording would save the test's own value as the old one.
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name);
      // The text is copied because a later setenv may invalidate the pointer from getenv. An empty
      // optional means the variable was not set, which differs from set but empty.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

using DeviceProfileTests = EnvironmentTest;

TEST_F(DeviceProfileTests, PresetsDescribeAPhoneAndAPad) {
  const auto phone = DeviceProfile::phone();
  EXPECT_EQ(phone.idiom, DeviceProfile::Idiom::Phone);
  EXPECT_EQ(phone.screenWidth, 390);
  EXPECT_EQ(phone.screenHeight, 844);
  EXPECT_EQ(phone.scale, 3);
  EXPECT_EQ(phone.safeArea, (DeviceProfile::Insets{47, 0, 34, 0}));
  EXPECT_EQ(phone.systemName, "iOS");
  EXPECT_EQ(phone.localeIdentifier, "en_US");
  EXPECT_EQ(phone, DeviceProfile{});

  const auto pad = DeviceProfile::pad();
  EXPECT_EQ(pad.idiom, DeviceProfile::Idiom::Pad);
  EXPECT_EQ(pad.screenWidth, 820);
  EXPECT_EQ(pad.screenHeight, 1180);
  EXPECT_EQ(pad.scale, 2);
  EXPECT_EQ(pad.safeArea, (DeviceProfile::Insets{24, 0, 20, 0}));
}

TEST_F(DeviceProfileTests, EnvironmentLocaleSetsLanguageAndRegion) {
  struct Case {
    const char* lcAll;
    const char* lang;
    std::string locale, language, region, preferred;
  };
  // Encoding and modifier suffixes are cut off, and the language is lower-cased. C, POSIX and
  // malformed names fall back to en_US, whose preferred language is plain "en" rather than
  // "en-US".
  const Case cases[] = {
      {nullptr, "de_DE.UTF-8", "de_DE", "de", "DE", "de-DE"},
      {"fr_CA", "de_DE.UTF-8", "fr_CA", "fr", "CA", "fr-CA"},  // LC_ALL wins
      {"", "pt_BR.UTF-8@euro", "pt_BR", "pt", "BR", "pt-BR"},  // empty LC_ALL is unset
      {nullptr, "es_419", "es_419", "es", "419", "es-419"},
      {nullptr, "JA", "ja", "ja", "", "ja"},
      {nullptr, "C.UTF-8", "en_US", "en", "US", "en"},
      {nullptr, "POSIX", "en_US", "en", "US", "en"},
      {nullptr, "../../x_y", "en_US", "en", "US", "en"},
      {nullptr, nullptr, "en_US", "en", "US", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lang ? c.lang : "-"));
    set("LC_ALL", c.lcAll);
    set("LANG", c.lang);
    const auto profile = DeviceProfile::fromEnvironment();
    EXPECT_EQ(profile.localeIdentifier, c.locale);
    EXPECT_EQ(profile.languageCode, c.language);
    EXPECT_EQ(profile.regionCode, c.region);
    EXPECT_EQ(profile.preferredLanguages, std::vector<std::string>{c.preferred});
    // The environment affects the locale but not the screen, which keeps the phone's width.
    EXPECT_EQ(profile.screenWidth, 390);
  }
}

TEST_F(DeviceProfileTests, TimeZoneComesFromTzWhenItNamesAZone) {
  set("TZ", "Europe/Berlin");
  EXPECT_EQ(DeviceProfile::systemTimeZone(), "Europe/Berlin");
  // A default-constructed profile picks up TZ too. The leading colon in the next value is a POSIX
  // form and is dropped.
  EXPECT_EQ(DeviceProfile{}.timeZone, "Europe/Berlin");
  set("TZ", ":Asia/Tokyo");
  EXPECT_EQ(DeviceProfile::systemTimeZone(), "Asia/Tokyo");

  set("TZ", "Not/AZone");
  // The fallback depends on the machine, so the test only requires some other, non-empty name.
  const auto fallback = DeviceProfile::systemTimeZone();
  EXPECT_NE(fallback, "Not/AZone");
  EXPECT_FALSE(fallback.empty());
}

TEST_F(DeviceProfileTests, CurrentCanBeReplacedAndRestored) {
  const DeviceProfile& before = DeviceProfile::current();
  // A copy is needed besides the reference: it is the yardstick for the old object and the value
  // to restore.
  const DeviceProfile saved = before;

  DeviceProfile::setCurrent(DeviceProfile::pad());
  EXPECT_EQ(DeviceProfile::current().idiom, DeviceProfile::Idiom::Pad);
  EXPECT_EQ(before, saved);  // a reference taken earlier still reads the old profile

  DeviceProfile::setCurrent(saved);
  EXPECT_EQ(DeviceProfile::current(), saved);
}

}  // namespace
}  // namespace platform
