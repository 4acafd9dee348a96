// The app manifest: screen-size categories, locale and the request body's bytes.
#include <DynamicScreenCore/AppManifest.h>
#include <DynamicScreenCore/DynamicScreenError.h>

#include <Platform/Core/DeviceProfile.h>

#include <gtest/gtest.h>

namespace {

using orvik::QualifierScreenSizeCategory;
using orvik::UserInterfaceIdiom;

// Installs a device profile for one scope and puts the earlier one back in the destructor, so a
// test that leaves early through a failed assertion or an exception still hands the shared profile
// on as it found it.
class ProfileGuard {
 public:
  // The current profile is copied into saved_ in the initializer list, before the body replaces
  // it. Reading it after setCurrent would save the new profile, and the destructor would restore
  // nothing.
  explicit ProfileGuard(platform::DeviceProfile profile) : saved_(platform::DeviceProfile::current()) {
    platform::DeviceProfile::setCurrent(std::move(profile));
  }
  ~ProfileGuard() { platform::DeviceProfile::setCurrent(saved_); }

 private:
  platform::DeviceProfile saved_;
};

// Fills the other arguments with fixed or empty values, so the category depends on the idiom and
// size given here. The locale comes from the current device profile, so a ProfileGuard must
// already be in place when a test checks it.
orvik::AppManifest manifest(UserInterfaceIdiom idiom, double width, double height) {
  return orvik::AppManifest("install", "1.0", "2.0", {}, {}, {0, 0, width, height}, {}, idiom);
}

TEST(AppManifestTest, ScreenSizeTable) {
  struct Case {
    UserInterfaceIdiom idiom;
    double width;
    double height;
    QualifierScreenSizeCategory category;
  };
  using C = QualifierScreenSizeCategory;
  const auto phone = UserInterfaceIdiom::phone;
  const auto pad = UserInterfaceIdiom::pad;
  // Width and height are not interchangeable, and unmatched sizes fall back per idiom. On a phone
  // 375x667 is iPhoneMedium, but 667x375 gets iPhoneXMedium, the same as 1x1. On a pad 1024x1366
  // is iPadProLarge, but 1366x1024 gets iPadStandard, as do both sizes of the other idiom.
  const Case cases[] = {
      {phone, 320, 480, C::iPhoneSmall},
      {phone, 320, 568, C::iPhoneSmall},
      {phone, 375, 667, C::iPhoneMedium},
      {phone, 476, 847, C::iPhoneLarge},
      {phone, 375, 812, C::iPhoneXMedium},
      {phone, 390, 844, C::iPhoneXMedium},
      {phone, 414, 896, C::iPhoneXLarge},
      {phone, 428, 926, C::iPhoneXLarge},
      {phone, 667, 375, C::iPhoneXMedium},
      {phone, 1, 1, C::iPhoneXMedium},
      {pad, 768, 1024, C::iPadStandard},
      {pad, 810, 1080, C::iPadStandard},
      {pad, 820, 1180, C::iPadStandard},
      {pad, 744, 1133, C::iPadStandard},
      {pad, 834, 1112, C::iPadPro},
      {pad, 834, 1194, C::iPadPro},
      {pad, 1024, 1366, C::iPadProLarge},
      {pad, 1366, 1024, C::iPadStandard},
      {pad, 375, 667, C::iPadStandard},
      {UserInterfaceIdiom::other, 375, 667, C::iPadStandard},
      {UserInterfaceIdiom::other, 1024, 1366, C::iPadStandard},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manifest(c.idiom, c.width, c.height).qualifierScreenSizeCategory, c.category)
        << static_cast<int>(c.idiom) << " " << c.width << "x" << c.height;
  }
  // The lookup from text is case-sensitive: a single capital letter leaves it without a value.
  EXPECT_EQ(orvik::qualifierScreenSizeCategoryFromString("ipad_pro"), C::iPadPro);
  EXPECT_FALSE(orvik::qualifierScreenSizeCategoryFromString("iPad_pro"));
}

TEST(AppManifestTest, LocaleFromLanguageAndRegion) {
  struct Case {
    const char* language;
    const char* region;
    const char* locale;
  };
  // An empty language falls back to "en", and the region is joined with a hyphen when it is not
  // empty: "" with "BR" gives "en-BR", while "de" with "" gives "de" without a trailing hyphen.
  for (const auto& c : {Case{"fr", "CA", "fr-CA"}, Case{"de", "", "de"}, Case{"", "", "en"}, Case{"", "BR", "en-BR"}}) {
    auto profile = platform::DeviceProfile::phone();
    profile.languageCode = c.language;
    profile.regionCode = c.region;
    const ProfileGuard guard(profile);
    EXPECT_EQ(manifest(UserInterfaceIdiom::phone, 390, 844).locale, c.locale);
  }
}

TEST(AppManifestTest, RequestBodyBytes) {
  auto profile = platform::DeviceProfile::phone();
  profile.languageCode = "en";
  profile.regionCode = "US";
  const ProfileGuard guard(profile);
  const orvik::AppManifest m("id-1", "3.2", "1.0", {{"QRZ#app_launch_phone#onboarding", {"orientation_portrait"}}},
                             {"b", "a"}, {0, 0, 390, 844},
                             {{orvik::SurveyQuestionId("favouriteColour"), {orvik::SurveyAnswerId("blueSky")}},
                              {orvik::SurveyQuestionId("pet_kind"), {}}},
                             UserInterfaceIdiom::phone);
  // The body is compared as one string, so member order and the lack of white space count too. The
  // question identifier favouriteColour is written as favourite_colour, while the answer blueSky
  // and the placement key keep their spelling. A question without answers becomes an empty array,
  // and the capabilities stay in the order b, a.
  EXPECT_EQ(m.encoded(),
            R"({"placement_key_to_requirements":{"QRZ#app_launch_phone#onboarding":["orientation_portrait"]},)"
            R"("app_version":"3.2","ds_sdk_version":"1.0","installation_id":"id-1","capabilities":["b","a"],)"
            R"("locale":"en-US","qualifier_screen_size_category":"iphone_x_medium",)"
            R"("survey_answers":{"favourite_colour":["blueSky"],"pet_kind":[]}})");
}

TEST(AppManifestTest, EqualityKeepsListOrder) {
  const orvik::AppManifest a("i", "1", "1", {}, {"x", "y"}, {0, 0, 390, 844}, {}, UserInterfaceIdiom::phone);
  const orvik::AppManifest b("i", "1", "1", {}, {"y", "x"}, {0, 0, 390, 844}, {}, UserInterfaceIdiom::phone);
  EXPECT_EQ(a, a);
  // The two manifests hold the same capabilities in a different order, which is enough to make
  // them unequal.
  EXPECT_NE(a, b);
}

TEST(DynamicScreenErrorTest, Descriptions) {
  using E = orvik::DynamicScreenError;
  const E invalid(E::ErrorType::invalidConfiguration, std::nullopt, "App requirements are not met");
  EXPECT_EQ(invalid.errorDescription(), "Invalid configuration");
  EXPECT_EQ(invalid.reason(), "App requirements are not met");
  EXPECT_STREQ(E(E::ErrorType::missingPageContainer, "given").what(), "given");
  const auto step = E::additionalStep(std::make_exception_ptr(std::runtime_error("boom")));
  // The description takes in the message of the wrapped exception, here "boom", whereas the
  // invalidConfiguration error above keeps its own text in reason() and out of the description.
  EXPECT_EQ(step.errorDescription(), "An error occurred during additional loading step boom");
  EXPECT_EQ(step.errorType(), E::ErrorType::additionalStepError);
}

}  // namespace
