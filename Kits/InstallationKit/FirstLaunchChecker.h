#pragma once
// Whether this is the app installation's first launch: true on the first ask, false on every
// later one (within the same run too). Remembered as a boolean under
// "OrvikPublishingSDKIsFirstLaunch".
#include <Platform/Storage/UserDefaults.h>

#include <functional>

namespace orvik {

/// A value over a store; used on the thread the facade initializes on.
class FirstLaunchChecker {
 public:
  explicit FirstLaunchChecker(platform::UserDefaults& userDefaults) : userDefaults_(userDefaults) {}

  /// The stored number's boolean value, or true when there is none or it is of another kind;
  /// stores false every time, whatever the answer.
  bool isFirstLaunch() const;

 private:
  std::reference_wrapper<platform::UserDefaults> userDefaults_;
};

}  // namespace orvik
