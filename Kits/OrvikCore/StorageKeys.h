#pragma once
// The names under which the publishing kits keep small values in the user-defaults store, and
// user-defaults operations that take such a key instead of free text.
//
// The key texts are stored data shared with other parts of the system (the installation id and
// first-launch flag are read by the installation kit under the same texts; the app's one-time
// import writes the installation id and onboarding keys), so they never change.
#include <Platform/Storage/DefaultsValue.h>
#include <Platform/Storage/UserDefaults.h>

#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvik {

namespace StorageKeys {

enum class UserData {
  installationId,      ///< "com.orvik.psdk.installationId": the installation id text
  surveyUserDefaults,  ///< "OrvikSurveyAnswers": the survey answers, a dictionary
};

enum class AppState {
  onboardingShown,  ///< "OrvikOnboardingShown": true once the onboarding placement was shown
  isFirstLaunch,    ///< "OrvikPublishingSDKIsFirstLaunch": the first-launch flag
};

std::string_view rawValue(UserData key);
std::string_view rawValue(AppState key);

/// The key whose text is exactly `text` (case-sensitive); nothing otherwise.
template <typename Key>
std::optional<Key> fromRawValue(std::string_view text);
template <>
std::optional<UserData> fromRawValue<UserData>(std::string_view text);
template <>
std::optional<AppState> fromRawValue<AppState>(std::string_view text);

/// Every case of a key family, in declaration order.
template <typename Key>
inline constexpr std::array<Key, 0> allCases{};
template <>
inline constexpr std::array<UserData, 2> allCases<UserData>{UserData::installationId, UserData::surveyUserDefaults};
template <>
inline constexpr std::array<AppState, 2> allCases<AppState>{AppState::onboardingShown, AppState::isFirstLaunch};

/// A value that names a user-defaults key by its raw text.
template <typename Key>
concept StorageKey = requires(Key key) {
  { rawValue(key) } -> std::convertible_to<std::string_view>;
};

}  // namespace StorageKeys

// User-defaults operations over a storage key: each calls the store's operation of the same
// meaning with the key's text. Conversions between stored kinds are the store's own.

template <StorageKeys::StorageKey Key>
std::optional<platform::DefaultsValue> objectForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.object(StorageKeys::rawValue(key));
}
/// The same as objectForKey: the store has one way of reading a value.
template <StorageKeys::StorageKey Key>
std::optional<platform::DefaultsValue> valueForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.object(StorageKeys::rawValue(key));
}
/// Stores `value`; nothing removes the entry.
template <StorageKeys::StorageKey Key>
void setForKey(platform::UserDefaults& defaults, std::optional<platform::DefaultsValue> value, Key key) {
  if (value) {
    defaults.set(StorageKeys::rawValue(key), std::move(*value));
  } else {
    defaults.remove(StorageKeys::rawValue(key));
  }
}
/// The same as setForKey.
template <StorageKeys::StorageKey Key>
void setValueForKey(platform::UserDefaults& defaults, std::optional<platform::DefaultsValue> value, Key key) {
  setForKey(defaults, std::move(value), key);
}
template <StorageKeys::StorageKey Key>
void removeObjectForKey(platform::UserDefaults& defaults, Key key) {
  defaults.remove(StorageKeys::rawValue(key));
}
/// Text, or nothing when absent or of another kind.
template <StorageKeys::StorageKey Key>
std::optional<std::string> stringForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.string(StorageKeys::rawValue(key));
}
/// 0 when absent.
template <StorageKeys::StorageKey Key>
std::int64_t integerForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.integer(StorageKeys::rawValue(key));
}
/// False when absent.
template <StorageKeys::StorageKey Key>
bool boolForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.boolValue(StorageKeys::rawValue(key));
}
template <StorageKeys::StorageKey Key>
std::optional<platform::DefaultsValue::Data> dataForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.data(StorageKeys::rawValue(key));
}
template <StorageKeys::StorageKey Key>
std::optional<platform::DefaultsValue::Dictionary> dictionaryForKey(const platform::UserDefaults& defaults, Key key) {
  return defaults.dictionary(StorageKeys::rawValue(key));
}

}  // namespace orvik
