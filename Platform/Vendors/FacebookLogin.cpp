/*
 * Answers Facebook logins from a preset configuration. Login state sits in one process-wide record
 * behind a mutex, which `LoginManager` updates and the static `FacebookLogin` methods set up and
 * inspect. A login copies the configuration, then posts a job that picks the outcome and calls the
 * handler with no lock held. App settings live apart, in a singleton with its own mutex, and the
 * URL check reads the app ID from there.
 */
#include <Platform/Vendors/FacebookLogin.h>

#include <Platform/Core/Executor.h>

#include <mutex>

namespace platform::vendors {

namespace {

struct FacebookState {
  std::mutex mutex;
  SignInStandInConfiguration configuration;
  std::size_t logins = 0;
  bool session = false;
};

FacebookState& facebookState() {
  static FacebookState state;
  return state;
}

}  // namespace

void LoginManager::logIn(std::vector<std::string> permissions, std::shared_ptr<platform::ui::ViewController> from,
                         Handler handler) {
  // Copying under the lock fixes the answer at call time: a later `setConfiguration` or `reset`
  // does not change a login already posted. The count rises here too, so a login without a view
  // controller is still counted.
  SignInStandInConfiguration configuration;
  {
    std::lock_guard lock(facebookState().mutex);
    configuration = facebookState().configuration;
    ++facebookState().logins;
  }
  platform::post(platform::ioPool(), [configuration = std::move(configuration), permissions = std::move(permissions),
                                      presenting = from != nullptr, handler = std::move(handler)] {
    if (!presenting) {
      handler(nullptr, std::make_exception_ptr(FacebookLoginError("No view controller to present from.")));
      return;
    }
    switch (configuration.outcome) {
      case SignInOutcome::token: {
        {
          // The session opens before the handler runs, so a handler that calls `hasSession` can
          // see it. The inner block frees the mutex first; it is not recursive, and such a call
          // would otherwise lock it twice on one thread.
          std::lock_guard lock(facebookState().mutex);
          facebookState().session = true;
        }
        LoginManagerLoginResult result{FacebookAccessToken{identityTokenOf(configuration, "facebook")}, false,
                                       permissions};
        // `result` is a local of this job: a handler that needs it later must copy it, not keep
        // the pointer.
        handler(&result, nullptr);
        break;
      }
      case SignInOutcome::cancelled: {
        LoginManagerLoginResult result{std::nullopt, true, {}};
        handler(&result, nullptr);
        break;
      }
      case SignInOutcome::failed:
        handler(nullptr, std::make_exception_ptr(FacebookLoginError(configuration.errorDescription)));
        break;
    }
  });
}

void LoginManager::logOut() {
  std::lock_guard lock(facebookState().mutex);
  facebookState().session = false;
}

FacebookApplicationDelegate& FacebookApplicationDelegate::shared() {
  static FacebookApplicationDelegate instance;
  return instance;
}

bool FacebookApplicationDelegate::application(const std::map<std::string, std::string>&) { return true; }

bool FacebookApplicationDelegate::application(std::string_view url, std::optional<std::string>,
                                              std::optional<std::string>) {
  const std::string appID = FacebookSettings::shared().appID();
  if (appID.empty()) return false;
  const std::string scheme = "fb" + appID + "://";
  return url.substr(0, scheme.size()) == scheme;
}

FacebookSettings& FacebookSettings::shared() {
  static FacebookSettings instance;
  return instance;
}

bool FacebookSettings::isAdvertiserTrackingEnabled() const {
  std::lock_guard lock(mutex_);
  return advertiserTrackingEnabled_;
}

void FacebookSettings::setAdvertiserTrackingEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  advertiserTrackingEnabled_ = enabled;
}

std::string FacebookSettings::appID() const {
  std::lock_guard lock(mutex_);
  return appID_;
}

void FacebookSettings::setAppID(std::string appID) {
  std::lock_guard lock(mutex_);
  appID_ = std::move(appID);
}

void FacebookLogin::setConfiguration(SignInStandInConfiguration configuration) {
  std::lock_guard lock(facebookState().mutex);
  facebookState().configuration = std::move(configuration);
}

SignInStandInConfiguration FacebookLogin::configuration() {
  std::lock_guard lock(facebookState().mutex);
  return facebookState().configuration;
}

std::size_t FacebookLogin::loginCount() {
  std::lock_guard lock(facebookState().mutex);
  return facebookState().logins;
}

bool FacebookLogin::hasSession() {
  std::lock_guard lock(facebookState().mutex);
  return facebookState().session;
}

// Leaves `FacebookSettings` alone: the app ID and the tracking flag survive a reset.
void FacebookLogin::reset() {
  std::lock_guard lock(facebookState().mutex);
  facebookState().configuration = {};
  facebookState().logins = 0;
  facebookState().session = false;
}

}  // namespace platform::vendors
