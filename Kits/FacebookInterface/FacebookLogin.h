#pragma once
// Facebook sign-in as the publishing kits see it. The kits create the adapter by class name
// ("FacebookSDKAdapter", see Platform/Core/ClassRegistry.h) and use it only through these
// interfaces: a login that answers a token (or a cancellation), and the application hand-offs
// the vendor SDK needs.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace orvik {

class OrvikFacebookLoginToken {
 public:
  virtual ~OrvikFacebookLoginToken() = default;
  virtual std::string value() const = 0;
};

class OrvikFacebookLoginDelegate {
 public:
  using Completion =
      std::function<void(std::shared_ptr<OrvikFacebookLoginToken> token, bool cancelled, std::exception_ptr error)>;
  virtual ~OrvikFacebookLoginDelegate() = default;
  /// Calls `completion` once, from the login's own task (not necessarily the main loop).
  virtual void loginFrom(std::shared_ptr<platform::ui::ViewController> presenting, Completion completion) = 0;
};

class FacebookAppDelegate {
 public:
  virtual ~FacebookAppDelegate() = default;
  virtual bool applicationDidFinishLaunching(const std::map<std::string, std::string>& launchOptions) = 0;
  /// `options` may hold "UIApplicationOpenURLOptionsSourceApplicationKey" and
  /// "UIApplicationOpenURLOptionsAnnotationKey".
  virtual bool applicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options) = 0;
  virtual void setAdvertiserTrackingEnabled(bool enabled) = 0;
};

}  // namespace orvik
