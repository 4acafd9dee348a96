/*
 * Answers Google sign-ins from a preset outcome and keeps the resulting user in memory as the
 * current one. The state of the shared object sits behind one mutex, which each method takes for
 * short reads and writes. A sign-in needs a client ID configured first; it then copies the preset,
 * acts on it unlocked and stores the new user, which restoring returns until sign-out or reset.
 */
#include <Platform/Vendors/GoogleSignIn.h>

#include <mutex>

namespace platform::vendors {

struct GoogleSignIn::Impl {
  mutable std::mutex mutex;
  std::optional<GoogleSignInConfiguration> configuration;
  SignInStandInConfiguration standIn;
  std::shared_ptr<GoogleUser> currentUser;
  std::size_t presented = 0;
};

GoogleSignIn::GoogleSignIn() : impl_(std::make_unique<Impl>()) {}

GoogleSignIn& GoogleSignIn::shared() {
  static GoogleSignIn instance;
  return instance;
}

platform::Task<std::shared_ptr<GoogleUser>> GoogleUser::refreshTokensIfNeeded() {
  if (refresh_.errorDescription) throw GoogleSignInError(GoogleSignInError::kUnknown, *refresh_.errorDescription);
  // Builds a new user and leaves both this one and the shared object's current user as they were.
  // The new user gets the default refresh behaviour, so refreshing it again does not fail, but an
  // ID token dropped here stays absent.
  co_return std::make_shared<GoogleUser>(userID_, refresh_.withoutIDToken ? std::nullopt : idToken_);
}

void GoogleSignIn::setConfiguration(std::optional<GoogleSignInConfiguration> configuration) {
  std::lock_guard lock(impl_->mutex);
  impl_->configuration = std::move(configuration);
}

std::optional<GoogleSignInConfiguration> GoogleSignIn::configuration() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->configuration;
}

platform::Task<GoogleSignInResult> GoogleSignIn::signIn(std::shared_ptr<platform::ui::ViewController> presenting) {
  SignInStandInConfiguration standIn;
  {
    std::lock_guard lock(impl_->mutex);
    // Both checks come before the count, so a call refused here does not count as presented, while
    // a cancelled or failed outcome below does. Throwing releases the lock.
    if (!impl_->configuration || impl_->configuration->clientID.empty()) {
      throw GoogleSignInError(GoogleSignInError::kUnknown, "No Google client id is configured.");
    }
    if (!presenting) throw GoogleSignInError(GoogleSignInError::kUnknown, "No view controller to present from.");
    ++impl_->presented;
    standIn = impl_->standIn;
  }
  switch (standIn.outcome) {
    case SignInOutcome::cancelled:
      throw GoogleSignInError(GoogleSignInError::kCanceled, "The user canceled the sign-in flow.");
    case SignInOutcome::failed:
      throw GoogleSignInError(GoogleSignInError::kUnknown, standIn.errorDescription);
    case SignInOutcome::token:
      break;
  }
  // Reached for the token outcome; a cancelled or failed sign-in has thrown by now and leaves the
  // earlier current user in place. The refresh behaviour is fixed in the user here, so a later
  // `setStandInConfiguration` affects new sign-ins, not this user.
  auto user = std::make_shared<GoogleUser>(standIn.subject, GoogleIDToken{identityTokenOf(standIn, "google")},
                                           GoogleRefreshStandIn{.errorDescription = standIn.refreshErrorDescription,
                                                                .withoutIDToken = standIn.refreshWithoutIDToken});
  {
    std::lock_guard lock(impl_->mutex);
    impl_->currentUser = user;
  }
  co_return GoogleSignInResult{std::move(user)};
}

platform::Task<std::shared_ptr<GoogleUser>> GoogleSignIn::restorePreviousSignIn() {
  // `currentUser` takes the mutex itself, so it must not be called with the lock held.
  auto user = currentUser();
  if (!user) throw GoogleSignInError(GoogleSignInError::kHasNoAuthInKeychain, "There is no previous sign-in.");
  co_return user;
}

std::shared_ptr<GoogleUser> GoogleSignIn::currentUser() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->currentUser;
}

void GoogleSignIn::signOut() {
  std::lock_guard lock(impl_->mutex);
  impl_->currentUser.reset();
}

bool GoogleSignIn::handle(std::string_view url) const {
  std::lock_guard lock(impl_->mutex);
  if (!impl_->configuration || impl_->configuration->clientID.empty()) return false;
  // The redirect scheme is the client id reversed: "<n>.apps.googleusercontent.com" answers
  // "com.googleusercontent.apps.<n>:".
  const std::string& id = impl_->configuration->clientID;
  constexpr std::string_view kSuffix = ".apps.googleusercontent.com";
  // The size test keeps the subtraction from wrapping below zero and also rejects an ID that is
  // just the suffix. For "12-ab.apps.googleusercontent.com" the scheme becomes
  // "com.googleusercontent.apps.12-ab:".
  if (id.size() <= kSuffix.size() || id.compare(id.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0) {
    return false;
  }
  const std::string scheme = "com.googleusercontent.apps." + id.substr(0, id.size() - kSuffix.size()) + ":";
  return url.substr(0, scheme.size()) == scheme;
}

void GoogleSignIn::setStandInConfiguration(SignInStandInConfiguration configuration) {
  std::lock_guard lock(impl_->mutex);
  impl_->standIn = std::move(configuration);
}

std::size_t GoogleSignIn::presentedCount() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->presented;
}

void GoogleSignIn::reset() {
  std::lock_guard lock(impl_->mutex);
  impl_->configuration.reset();
  impl_->standIn = {};
  impl_->currentUser.reset();
  impl_->presented = 0;
}

}  // namespace platform::vendors
