#pragma once
// The renderer's own texts. The resource bundle comes from the class registered under
// "DynamicViewResources" (the host's package registers it); its English sub-bundle is
// "en.lproj". Both are found once and kept for the process; a missing piece is a broken app
// package and stops the program (`platform::fatal`) with a message naming it.
//
// Main run loop.
#include <Platform/Core/ClassRegistry.h>

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Bundle;
}

namespace orvik {

/// What the class registered as "DynamicViewResources" answers.
class DynamicViewResourcesProvider : public platform::RegisteredClass {
 public:
  /// The renderer's resource bundle, or nullptr when the package lacks it.
  virtual std::shared_ptr<platform::Bundle> bundle() const = 0;
};

class L10n {
 public:
  static constexpr std::string_view kResourcesClassName = "DynamicViewResources";

  static std::shared_ptr<platform::Bundle> dynamicViewResourcesBundle();
  static std::shared_ptr<platform::Bundle> englishWordingsBundle();
  /// The device language's text, else the English one when that is missing or equals the
  /// default, else the default.
  static std::string getTranslationForKey(std::string_view key, std::string_view defaultValue);
  static std::string getTranslationForKey(std::string_view key) { return getTranslationForKey(key, key); }
  /// Forgets the cached bundles (tests).
  static void resetForTesting();
};

}  // namespace orvik
