/*
 * Passes account requests on to the SDK's account manager and translates what comes back into the
 * app's own interfaces. Token and sign-out completions go through as they are. User changes and
 * sign-in conflicts use different types on each side, so a small forwarder wraps each of them.
 */
#include <Content/PublishingAccountManager.h>

#include <OrvikPublishingSDK/AccountManager.h>

namespace dotwell {

namespace {

class CurrentUserForwarder final : public orvik::OrvikCurrentUserObserver {
 public:
  explicit CurrentUserForwarder(std::weak_ptr<CurrentUserObserver> observer) : observer_(std::move(observer)) {}
  void onCurrentUserDidChange(const orvik::OrvikCurrentUser&, const std::optional<orvik::OrvikCurrentUser>&) override {
    // Locking keeps the observer alive for the length of the call; once the app has released it,
    // the notification is dropped. The old and new user are not passed on, so an observer has to
    // ask the manager for the current state.
    if (auto observer = observer_.lock()) observer->onCurrentUserDidChange();
  }

 private:
  std::weak_ptr<CurrentUserObserver> observer_;
};

// Shares ownership of the SDK's handler, so the app can keep this object and answer the conflict
// after the sign-in completion has returned.
class ConflictHandlerForwarder final : public SignInConflictHandler {
 public:
  explicit ConflictHandlerForwarder(std::shared_ptr<orvik::OrvikAuthenticationProviderSignInConflictHandler> sdk)
      : sdk_(std::move(sdk)) {}
  void answerConflictWith(bool accept, std::function<void(std::exception_ptr)> completion) override {
    sdk_->answerConflictWith(accept, std::move(completion));
  }

 private:
  std::shared_ptr<orvik::OrvikAuthenticationProviderSignInConflictHandler> sdk_;
};

}  // namespace

void PublishingAccountManager::accessToken(Completion completion) {
  sdk_->accessTokenWithCompletionHandler(std::move(completion));
}

void PublishingAccountManager::refreshAccessToken(Completion completion) {
  sdk_->refreshAccessTokenWithCompletionHandler(std::move(completion));
}

bool PublishingAccountManager::isCurrentUserRegistered() const { return sdk_->currentUser().isRegistered(); }
bool PublishingAccountManager::isCurrentSessionUnrecoverable() const {
  return sdk_->currentUser().sessionUnrecoverable();
}

void PublishingAccountManager::addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>& observer) {
  auto forwarder = std::make_shared<CurrentUserForwarder>(observer);
  {
    // The forwarder goes into the list before the SDK sees it, because this list is its lasting
    // owner. The lock covers only the list and is released before the SDK is called, so a callback
    // from there cannot meet a held mutex.
    std::lock_guard lock(forwardersMutex_);
    forwarders_.push_back(forwarder);
  }
  sdk_->addCurrentUserObserver(forwarder);
}

void PublishingAccountManager::signInFrom(Provider provider, std::string identityToken, SignInCompletion completion) {
  // The enumerator's number is what the SDK receives, so renumbering Provider would change which
  // provider is asked for.
  sdk_->signInFrom(static_cast<int>(provider), std::move(identityToken),
                   [completion = std::move(completion)](orvik::AccountManager::ConflictHandlerPtr handler,
                                                        std::exception_ptr error) {
                     // A null handler must stay null: wrapped, it would look like a conflict to
                     // the caller and crash when answered.
                     completion(handler ? std::make_shared<ConflictHandlerForwarder>(std::move(handler)) : nullptr,
                                std::move(error));
                   });
}

void PublishingAccountManager::signOut(ErrorCompletion completion) {
  sdk_->signOutWithCompletionHandler(std::move(completion));
}

}  // namespace dotwell
