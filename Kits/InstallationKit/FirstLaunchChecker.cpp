#include <InstallationKit/FirstLaunchChecker.h>

#include <InstallationKit/InstallationKeys.h>

namespace orvik {

bool FirstLaunchChecker::isFirstLaunch() const {
  auto& defaults = userDefaults_.get();
  bool answer = true;
  if (const auto stored = defaults.object(installation::kIsFirstLaunchKey)) {
    // A boolean, integer or real is a number; any other kind reads as "no answer yet".
    if (const auto flag = stored->boolValue()) {
      answer = *flag;
    } else if (const auto integer = stored->integerValue()) {
      answer = *integer != 0;
    } else if (const auto real = stored->realValue()) {
      answer = *real != 0;
    }
  }
  defaults.setBool(installation::kIsFirstLaunchKey, false);
  return answer;
}

}  // namespace orvik
