#pragma once
// What the app tells the dynamic-screen service about itself. `InMemoryAppManifestProvider` is
// built once at start from the SDK's identity, the host's placements, capabilities and embedded
// elements, and the device; each read of `appManifest` makes a fresh manifest with the user's
// current survey answers and locale.
#include <DynamicConfigurationKit/DynamicScreenPlacementRequest.h>
#include <DynamicScreenCore/AppManifest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvik {

/// One answered survey question. Pure value.
struct SurveyAnswer {
  std::string questionId;
  std::vector<std::string> answerIds;  // in the order given
  bool operator==(const SurveyAnswer&) const = default;
};

class AppManifestProvider {
 public:
  virtual ~AppManifestProvider() = default;
  /// A new manifest on every read.
  virtual AppManifest appManifest() const = 0;
};

/// The texts a manifest is built from.
namespace ManifestTexts {
inline constexpr const char* embeddedElementPrefix = "embedded_ui_element_id_";
inline constexpr const char* internalFormatPrefix = "iOS_internal_sdk_format_";
inline constexpr int internalFormat = 1;
/// Always advertised, in this order before duplicates are removed.
inline constexpr const char* builtInCapabilities[] = {
    "action_leave_page_container",          "action_answer_survey",
    "action_after_success_continue",        "action_after_cancel",
    "ds_supported_feature_web_view",        "ds_supported_feature_web_view_navigate",
    "ds_supported_feature_web_view_event",  "ds_supported_feature_web_view_permission",
    "ds_supported_feature_web_view_rating",
};
}  // namespace ManifestTexts

/// Immutable after construction; any thread. The survey-answers closure is called on the reading
/// thread and must be safe to call from any thread.
class InMemoryAppManifestProvider final : public AppManifestProvider {
 public:
  using SurveyAnswersProvider = std::function<std::vector<SurveyAnswer>()>;

  InMemoryAppManifestProvider(std::string installationID, std::string appVersion, std::string sdkVersion,
                              const std::vector<DynamicScreenPlacementRequest>& placements,
                              const std::vector<std::string>& hostCapabilities, ScreenBounds screenBounds,
                              const std::vector<std::string>& embeddedUIElementIds, UserInterfaceIdiom interfaceIdiom,
                              SurveyAnswersProvider surveyAnswersProvider);

  AppManifest appManifest() const override;

  const std::map<std::string, std::vector<std::string>>& appRequirements() const { return appRequirements_; }
  /// Without duplicates; the order carries no meaning.
  const std::vector<std::string>& appCapabilities() const { return appCapabilities_; }

  /// One placement's requirements: its orientations, one per survey, then its own.
  static std::vector<std::string> requirements(const DynamicScreenPlacementRequest& placement);

 private:
  std::string installationID_;
  std::string appVersion_;
  std::string sdkVersion_;
  std::map<std::string, std::vector<std::string>> appRequirements_;
  std::vector<std::string> appCapabilities_;
  UserInterfaceIdiom interfaceIdiom_;
  ScreenBounds screenBounds_;
  SurveyAnswersProvider surveyAnswersProvider_;
};

}  // namespace orvik
