/*
 * Relays the host's registration reports to a screen's observers. The host's calls come in through
 * the listener methods, which post a job to the main run loop; that job walks a weak table of
 * closure holders. The holder is itself the returned token, so the caller's token is what keeps an
 * observation alive.
 */
#include <DynamicScreen/UserStatusProvider.h>

#include <Platform/Core/Executor.h>

namespace orvik {

std::shared_ptr<UserStatusProviderInteractor> UserStatusProviderInteractor::make(
    const std::shared_ptr<UserStatusProviderDelegate>& delegate) {
  // The constructor is private, which rules out make_shared. The shared owner must also exist
  // before weak_from_this can yield a usable pointer.
  std::shared_ptr<UserStatusProviderInteractor> provider(new UserStatusProviderInteractor(delegate));
  if (delegate) {
    delegate->addUserStatusesListener(provider);
    // Nobody observes yet: the host's state is taken as it is, with no notice queued for
    // observers that register later (they are called at once with it anyway).
    provider->initialStatusChecked_.store(delegate->isUserRegistrationInitialStatusChecked());
  }
  return provider;
}

void UserStatusProviderInteractor::updateInitialStatusChecked(bool value) {
  // The exchange returns the old value, so a repeated report of true posts nothing.
  if (initialStatusChecked_.exchange(value) == value) return;
  platform::post(platform::mainExecutor(), [weakSelf = weak_from_this(), value] {
    auto self = weakSelf.lock();
    if (!self) return;
    for (const auto& holder : self->verificationObservers_.allObjects()) holder->closure(value);
  });
}

ObservationToken UserStatusProviderInteractor::observeUserRegistrationStatusVerification(
    VerificationObserver observer) {
  auto holder = std::make_shared<VerificationHolder>(std::move(observer));
  verificationObservers_.add(holder);
  // Runs before the caller has the token in hand.
  holder->closure(isUserRegistrationInitialStatusChecked());
  return holder;
}

void UserStatusProviderInteractor::retryUserRegistrationCheck() {
  if (isUserRegistrationInitialStatusChecked()) return;
  if (auto host = delegate_.lock()) host->retryUserRegistrationCheck();
}

ObservationToken UserStatusProviderInteractor::observeUserRegisteredStatus(RegisteredObserver observer) {
  auto holder = std::make_shared<RegisteredHolder>(std::move(observer));
  registeredObservers_.add(holder);
  auto host = delegate_.lock();
  // A missing host reads as neither registered nor validated.
  holder->closure(host && host->isUserRegistered(), host && host->isUserValidated());
  return holder;
}

void UserStatusProviderInteractor::onUserRegistrationInitialStatusChecked() { updateInitialStatusChecked(true); }

void UserStatusProviderInteractor::onUserRegisteredStatusChanged(bool isRegistered, bool isValidated) {
  // No previous values are kept to compare with, so an unchanged report notifies again.
  platform::post(platform::mainExecutor(), [weakSelf = weak_from_this(), isRegistered, isValidated] {
    auto self = weakSelf.lock();
    if (!self) return;
    for (const auto& holder : self->registeredObservers_.allObjects()) holder->closure(isRegistered, isValidated);
  });
}

}  // namespace orvik
