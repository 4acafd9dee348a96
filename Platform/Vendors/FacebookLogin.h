#pragma once
// The Facebook login SDK's calls that the kits' Facebook adapter makes: a login manager that logs
// in with read permissions from a view controller and calls its handler with a result (cancelled,
// or an access token) or an error, then logs out; the SDK's application delegate for launch and
// URL hand-offs; the advertiser-tracking setting.
//
// A stand-in: logins answer from `FacebookLogin::setConfiguration`; handlers run on the I/O pool.
// The access token is a credential: nothing here logs it. Any thread.
#include <Platform/Vendors/SignInStandIn.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class ViewController;
}

namespace platform::vendors {

struct FacebookAccessToken {
  std::string tokenString;
};

struct LoginManagerLoginResult {
  std::optional<FacebookAccessToken> token;
  bool isCancelled = false;
  std::vector<std::string> grantedPermissions;
};

class FacebookLoginError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LoginManager {
 public:
  using Handler = std::function<void(const LoginManagerLoginResult* result, std::exception_ptr error)>;

  /// Calls `handler` once, later, from the I/O pool.
  void logIn(std::vector<std::string> permissions, std::shared_ptr<platform::ui::ViewController> from, Handler handler);
  void logOut();
};

/// The SDK's hooks into the application's launch and URL opening.
class FacebookApplicationDelegate {
 public:
  static FacebookApplicationDelegate& shared();
  bool application(const std::map<std::string, std::string>& launchOptions);
  /// True for the app's Facebook redirect URLs ("fb<app id>://").
  bool application(std::string_view url, std::optional<std::string> sourceApplication,
                   std::optional<std::string> annotation);
};

class FacebookSettings {
 public:
  static FacebookSettings& shared();
  bool isAdvertiserTrackingEnabled() const;
  void setAdvertiserTrackingEnabled(bool enabled);
  std::string appID() const;
  void setAppID(std::string appID);

 private:
  mutable std::mutex mutex_;
  bool advertiserTrackingEnabled_ = false;
  std::string appID_;
};

/// The stand-in's answer for every login.
class FacebookLogin {
 public:
  static void setConfiguration(SignInStandInConfiguration configuration);
  static SignInStandInConfiguration configuration();
  static std::size_t loginCount();
  /// Whether a login's session is still open (a login not yet logged out).
  static bool hasSession();
  static void reset();
};

}  // namespace platform::vendors
