/*
 * Maps each key to its stored text and back. The reverse lookup runs rawValue over allCases, so a
 * new key needs both a case in the switch and an entry in its allCases list; without the entry,
 * its text would never be found.
 */
#include <OrvikCore/StorageKeys.h>

namespace orvik::StorageKeys {

std::string_view rawValue(UserData key) {
  switch (key) {
    case UserData::installationId:
      return "com.orvik.psdk.installationId";
    case UserData::surveyUserDefaults:
      return "OrvikSurveyAnswers";
  }
  // Reached only when key holds a value outside the enumerators.
  return {};
}

std::string_view rawValue(AppState key) {
  switch (key) {
    case AppState::onboardingShown:
      return "OrvikOnboardingShown";
    case AppState::isFirstLaunch:
      return "OrvikPublishingSDKIsFirstLaunch";
  }
  return {};
}

namespace {
template <typename Key>
std::optional<Key> find(std::string_view text) {
  for (Key key : allCases<Key>) {
    if (rawValue(key) == text) return key;
  }
  return std::nullopt;
}
}  // namespace

template <>
std::optional<UserData> fromRawValue<UserData>(std::string_view text) {
  return find<UserData>(text);
}

template <>
std::optional<AppState> fromRawValue<AppState>(std::string_view text) {
  return find<AppState>(text);
}

}  // namespace orvik::StorageKeys
