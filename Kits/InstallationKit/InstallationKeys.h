#pragma once
// The user-defaults keys of the installation kit. The same texts are among the SDK's storage
// keys (OrvikCore's StorageKeys) and in data the app imports from its previous generation, so
// they never change.
#include <string_view>

namespace orvik::installation {

inline constexpr std::string_view kInstallationIdKey = "com.orvik.psdk.installationId";
inline constexpr std::string_view kIsFirstLaunchKey = "OrvikPublishingSDKIsFirstLaunch";
/// The legacy archive's file name, directly inside the Library folder.
inline constexpr std::string_view kLegacyArchiveFileName = "InstallationIdContainer.archive";

}  // namespace orvik::installation
