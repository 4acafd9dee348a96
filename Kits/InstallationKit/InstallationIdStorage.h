#pragma once
// The installation id: a lower-case random UUID text made once per installation and returned
// unchanged on every later launch, kept under "com.orvik.psdk.installationId". Every read first
// moves an id archived by earlier SDK versions into the store.
#include <Platform/Storage/UserDefaults.h>

#include <filesystem>
#include <functional>
#include <string>

namespace orvik {

/// A value over a store; used on the thread the facade initializes on.
class InstallationIdStorage {
 public:
  explicit InstallationIdStorage(platform::UserDefaults& userDefaults) : userDefaults_(userDefaults) {}

  /// The stored id, else a new one (stored and logged). An empty stored text is not an id and is
  /// replaced: every installation holding one would share it, and the services would merge their
  /// events, sessions and A/B decisions. Never fails.
  std::string installationId() const;

  /// "InstallationIdContainer.archive" directly inside the container's Library folder.
  static std::filesystem::path legacyArchiveURL();

 private:
  std::reference_wrapper<platform::UserDefaults> userDefaults_;
};

}  // namespace orvik
