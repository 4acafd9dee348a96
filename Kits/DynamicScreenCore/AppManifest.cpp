/*
 * Builds the manifest record and writes it as JSON text. The constructor works out two fields
 * itself: the locale, read from the current device profile, and the screen category, looked up by
 * idiom and size in a fixed table. encoded() goes through toJson(), which uses the stored fields
 * alone, so a later change of device locale does not show in a manifest already built. Category
 * texts and enumerators are tied together by position in both directions of conversion.
 */
#include "DynamicScreenCore/AppManifest.h"

#include "DynamicScreenCore/ModelCoding.h"

#include <Platform/Core/DeviceProfile.h>

#include <array>

namespace orvik {

using nlohmann::ordered_json;

namespace {

// Indexed by the enumerator's numeric value, so the order must match the declaration of
// QualifierScreenSizeCategory; an enumerator inserted in one place alone shifts the texts after
// it.
constexpr std::array<std::string_view, 8> kCategoryTexts{"iphone_small",    "iphone_medium",  "iphone_large",
                                                         "iphone_x_medium", "iphone_x_large", "ipad_standard",
                                                         "ipad_pro",        "ipad_pro_large"};

struct SizeRow {
  UserInterfaceIdiom idiom;
  double width;
  double height;
  QualifierScreenSizeCategory category;
};

using C = QualifierScreenSizeCategory;
constexpr std::array<SizeRow, 16> kSizeRows{{
    {UserInterfaceIdiom::phone, 320, 480, C::iPhoneSmall},
    {UserInterfaceIdiom::phone, 320, 568, C::iPhoneSmall},
    {UserInterfaceIdiom::phone, 375, 667, C::iPhoneMedium},
    {UserInterfaceIdiom::phone, 476, 847, C::iPhoneLarge},
    {UserInterfaceIdiom::phone, 375, 812, C::iPhoneXMedium},
    {UserInterfaceIdiom::phone, 390, 844, C::iPhoneXMedium},
    {UserInterfaceIdiom::phone, 414, 896, C::iPhoneXLarge},
    {UserInterfaceIdiom::phone, 428, 926, C::iPhoneXLarge},
    {UserInterfaceIdiom::pad, 768, 1024, C::iPadStandard},
    {UserInterfaceIdiom::pad, 810, 1080, C::iPadStandard},
    {UserInterfaceIdiom::pad, 820, 1180, C::iPadStandard},
    {UserInterfaceIdiom::pad, 744, 1133, C::iPadStandard},
    {UserInterfaceIdiom::pad, 834, 1112, C::iPadPro},
    {UserInterfaceIdiom::pad, 834, 1194, C::iPadPro},
    {UserInterfaceIdiom::pad, 1024, 1366, C::iPadProLarge},
    {UserInterfaceIdiom::other, -1, -1, C::iPadStandard},
}};

}  // namespace

std::string_view toString(QualifierScreenSizeCategory category) {
  return kCategoryTexts[static_cast<std::size_t>(category)];
}

std::optional<QualifierScreenSizeCategory> qualifierScreenSizeCategoryFromString(std::string_view text) {
  for (std::size_t i = 0; i < kCategoryTexts.size(); ++i) {
    if (kCategoryTexts[i] == text) return static_cast<QualifierScreenSizeCategory>(i);
  }
  return std::nullopt;
}

// The comparison is exact and the sides are not swapped: a phone at 375 by 667 gives iPhoneMedium,
// while 667 by 375 matches no row and gets the phone fallback. The origin of the bounds plays no
// part.
QualifierScreenSizeCategory screenSizeCategory(UserInterfaceIdiom idiom, const ScreenBounds& bounds) {
  for (const auto& row : kSizeRows) {
    if (row.idiom == idiom && row.width == bounds.width && row.height == bounds.height) return row.category;
  }
  // A size outside the table still needs a category: phones get iPhoneXMedium, the other two
  // idioms iPadStandard.
  return idiom == UserInterfaceIdiom::phone ? C::iPhoneXMedium : C::iPadStandard;
}

std::string currentManifestLocale() {
  const auto& profile = platform::DeviceProfile::current();
  // An empty language with region "US" gives "en-US"; "fr" with no region gives just "fr".
  std::string locale = profile.languageCode.empty() ? std::string("en") : profile.languageCode;
  if (!profile.regionCode.empty()) locale += "-" + profile.regionCode;
  return locale;
}

// The parameters share the members' names, and inside an initialiser's parentheses the name means
// the parameter, so each move takes from the argument and not from the field.
AppManifest::AppManifest(std::string installationID, std::string appVersion, std::string dsSdkVersion,
                         std::map<std::string, std::vector<std::string>> placementKeyToRequirements,
                         std::vector<std::string> capabilities, ScreenBounds screenBounds, SurveyAnswers surveyAnswers,
                         UserInterfaceIdiom interfaceIdiom)
    : placementKeyToRequirements(std::move(placementKeyToRequirements)),
      appVersion(std::move(appVersion)),
      dsSdkVersion(std::move(dsSdkVersion)),
      installationID(std::move(installationID)),
      capabilities(std::move(capabilities)),
      locale(currentManifestLocale()),
      qualifierScreenSizeCategory(screenSizeCategory(interfaceIdiom, screenBounds)),
      surveyAnswers(std::move(surveyAnswers)) {}

ordered_json AppManifest::toJson() const {
  ordered_json placements = objectWithRoom(placementKeyToRequirements.size());
  for (const auto& [key, requirements] : placementKeyToRequirements)
    putMember(placements, key, stringArray(requirements));
  ordered_json answers = objectWithRoom(surveyAnswers.size());
  for (const auto& [question, answerIds] : surveyAnswers) {
    ordered_json ids = ordered_json::array();
    for (const auto& answer : answerIds) ids.push_back(answer.rawValue);
    // Assignment by key lets two question identifiers with the same snake-case form share one
    // member, where the later in map order wins.
    answers[platform::json::toSnakeCase(question.rawValue)] = std::move(ids);
  }
  ordered_json out = objectWithRoom(8);
  putMember(out, "placement_key_to_requirements", std::move(placements));
  putMember(out, "app_version", appVersion);
  putMember(out, "ds_sdk_version", dsSdkVersion);
  putMember(out, "installation_id", installationID);
  putMember(out, "capabilities", stringArray(capabilities));
  putMember(out, "locale", locale);
  putMember(out, "qualifier_screen_size_category", std::string(toString(qualifierScreenSizeCategory)));
  putMember(out, "survey_answers", std::move(answers));
  return out;
}

std::string AppManifest::encoded() const { return platform::json::write(toJson()); }

}  // namespace orvik
