/*
 * Runs Google sign-in as coroutines and turns their outcome into the token or error that the
 * publishing SDK expects. login is the one path to a token; loginFrom wraps it for callers that
 * want a completion, and the launch hook starts a restore of its own. The work started by those
 * two belongs to tasks_, which the destructor cancels and joins. A task from login isn't held
 * there, so its caller must keep the helper alive while it runs. Configuration and session live in
 * the shared GoogleSignIn object, so helpers have them in common.
 */
#include <OrvikPublishingSDKDefaultGoogleDelegate/OrvikGoogleLoginHelper.h>

#include <OrvikPublishingSDK/PublishingDataBundle.h>
#include <Platform/Core/Executor.h>
#include <Platform/Vendors/GoogleSignIn.h>

namespace orvik {
namespace {

namespace vendors = platform::vendors;

// Has its own copy of the text, so the token stays readable once the Google session and its user
// are gone.
class GoogleLoginTokenWrapper final : public OrvikGoogleLoginToken {
 public:
  explicit GoogleLoginTokenWrapper(std::string value) : value_(std::move(value)) {}
  std::string value() const override { return value_; }

 private:
  std::string value_;
};

}  // namespace

void OrvikGoogleLoginHelper::registerClass() {
  platform::ClassRegistry::shared().registerClass(kClassName,
                                                  [] { return std::make_shared<OrvikGoogleLoginHelper>(); });
}

// The bundle is read when a login asks for the client id, not when the helper is constructed.
OrvikGoogleLoginHelper::OrvikGoogleLoginHelper()
    : OrvikGoogleLoginHelper([] { return PublishingDataBundle::shared().googleOAuthClientID(); }) {}

OrvikGoogleLoginHelper::OrvikGoogleLoginHelper(std::function<std::string()> clientID)
    : clientID_(std::move(clientID)), tasks_(platform::ioPool()) {}

// Must come before the members go: a login started by loginFrom holds a plain pointer to this
// object.
OrvikGoogleLoginHelper::~OrvikGoogleLoginHelper() { tasks_.cancelAndJoin(); }

bool OrvikGoogleLoginHelper::onApplicationDidFinishLaunching(const std::map<std::string, std::string>&) {
  // The lambda captures nothing because its captures would live in a temporary that is gone once
  // this statement ends, while the coroutine may still be suspended.
  tasks_.launch([]() -> platform::Task<void> {
    try {
      (void)co_await vendors::GoogleSignIn::shared().restorePreviousSignIn();
    } catch (const std::exception&) {
      // Nothing to restore is the common case; the next login signs in afresh.
    }
  }());
  return true;
}

bool OrvikGoogleLoginHelper::onApplicationOpenURL(const std::string& url, const std::map<std::string, std::string>&) {
  return vendors::GoogleSignIn::shared().handle(url);
}

platform::Task<std::shared_ptr<OrvikGoogleLoginToken>> OrvikGoogleLoginHelper::login(
    std::shared_ptr<platform::ui::ViewController> presenting) {
  auto& google = vendors::GoogleSignIn::shared();
  google.setConfiguration(vendors::GoogleSignInConfiguration{clientID_()});
  const vendors::GoogleSignInResult result = co_await google.signIn(std::move(presenting));
  // A failed sign-in or refresh leaves the Google session as it is; once the refresh has answered,
  // the session ends, with or without an ID token to hand on.
  if (!result.user) throw OrvikGoogleLoginError();
  // Holding the refreshed user here keeps its ID token readable after the sign-out below.
  const std::shared_ptr<vendors::GoogleUser> user = co_await result.user->refreshTokensIfNeeded();
  if (!user) throw OrvikGoogleLoginError();
  google.signOut();
  if (!user->idToken()) throw OrvikGoogleLoginError();
  co_return std::make_shared<GoogleLoginTokenWrapper>(user->idToken()->tokenString);
}

void OrvikGoogleLoginHelper::loginFrom(std::shared_ptr<platform::ui::ViewController> presenting,
                                       Completion completion) {
  // The helper, the controller and the completion are passed as parameters, which are copied into
  // the coroutine's frame; as captures they would dangle after the first suspension.
  tasks_.launch([](OrvikGoogleLoginHelper* self, std::shared_ptr<platform::ui::ViewController> from,
                   Completion done) -> platform::Task<void> {
    std::shared_ptr<OrvikGoogleLoginToken> token;
    std::exception_ptr error;
    try {
      token = co_await self->login(std::move(from));
    } catch (...) {
      error = std::current_exception();
    }
    // Called outside the try block, so an exception from the completion isn't taken for a failed
    // login and can't cause a second call.
    if (done) done(error ? nullptr : token, error);
  }(this, std::move(presenting), std::move(completion)));
}

}  // namespace orvik
