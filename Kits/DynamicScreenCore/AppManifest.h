#pragma once
// What the app tells the configuration service with each request: versions, installation,
// locale, screen-size class, each placement's requirements, the renderer's capabilities and the
// user's survey answers. Written with snake-case member names; never read back.
#include "DynamicScreenCore/Identifier.h"

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvik {

/// The texts placement requirements are made from.
namespace Constants {
inline constexpr const char* portraitRequirement = "orientation_portrait";
inline constexpr const char* landscapeRequirement = "orientation_landscape";
inline constexpr const char* surveyRequirementPrefix = "survey_question_";
}  // namespace Constants

enum class QualifierScreenSizeCategory {
  iPhoneSmall,
  iPhoneMedium,
  iPhoneLarge,
  iPhoneXMedium,
  iPhoneXLarge,
  iPadStandard,
  iPadPro,
  iPadProLarge,
};
std::string_view toString(QualifierScreenSizeCategory category);
/// Exact, case-sensitive.
std::optional<QualifierScreenSizeCategory> qualifierScreenSizeCategoryFromString(std::string_view text);

/// The device's user-interface idiom as the manifest tells it apart.
enum class UserInterfaceIdiom { phone, pad, other };

/// A screen's bounds in points.
struct ScreenBounds {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

/// The category of an idiom and exact bounds (width first), as the size table gives it.
QualifierScreenSizeCategory screenSizeCategory(UserInterfaceIdiom idiom, const ScreenBounds& bounds);

using SurveyAnswers = std::map<SurveyQuestionId, std::vector<SurveyAnswerId>>;

struct AppManifest {
  /// Locale from the current device profile; category from the idiom and bounds.
  AppManifest(std::string installationID, std::string appVersion, std::string dsSdkVersion,
              std::map<std::string, std::vector<std::string>> placementKeyToRequirements,
              std::vector<std::string> capabilities, ScreenBounds screenBounds, SurveyAnswers surveyAnswers,
              UserInterfaceIdiom interfaceIdiom);

  std::map<std::string, std::vector<std::string>> placementKeyToRequirements;
  std::string appVersion;
  std::string dsSdkVersion;
  std::string installationID;
  std::vector<std::string> capabilities;
  std::string locale;
  QualifierScreenSizeCategory qualifierScreenSizeCategory;
  SurveyAnswers surveyAnswers;

  /// The request body: snake-case member names in field order; placement keys unchanged,
  /// question identifiers snake-cased.
  nlohmann::ordered_json toJson() const;
  std::string encoded() const;

  friend bool operator==(const AppManifest&, const AppManifest&) = default;
};

/// The device's locale as the manifest writes it: the language code ("en" when there is none),
/// then "-" and the region code when there is one.
std::string currentManifestLocale();

}  // namespace orvik
