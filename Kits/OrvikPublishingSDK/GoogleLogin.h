#pragma once
// Google sign-in as the publishing SDK sees it. The SDK creates the helper by class name
// ("OrvikGoogleLoginHelper", see Platform/Core/ClassRegistry.h) and uses it only through these
// interfaces: the application hand-offs of an OAuth provider, and a login that answers a token.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace platform::ui {
class ViewController;
}

namespace orvik {

/// An OAuth provider's part in the application's launch and URL opening.
class OrvikOAuthDelegate {
 public:
  virtual ~OrvikOAuthDelegate() = default;
  virtual bool onApplicationDidFinishLaunching(const std::map<std::string, std::string>& launchOptions) = 0;
  virtual bool onApplicationOpenURL(const std::string& url, const std::map<std::string, std::string>& options) = 0;
};

class OrvikGoogleLoginToken {
 public:
  virtual ~OrvikGoogleLoginToken() = default;
  virtual std::string value() const = 0;
};

class OrvikGoogleLoginDelegate {
 public:
  using Completion = std::function<void(std::shared_ptr<OrvikGoogleLoginToken> token, std::exception_ptr error)>;
  virtual ~OrvikGoogleLoginDelegate() = default;
  /// Calls `completion` once, from the login's own task (not necessarily the main loop).
  virtual void loginFrom(std::shared_ptr<platform::ui::ViewController> presenting, Completion completion) = 0;
};

}  // namespace orvik
