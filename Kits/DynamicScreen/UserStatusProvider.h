#pragma once
// The user's registration status as a screen sees it: whether the host's first account check is
// done (kept here, updated by the host), and the host's registered and validated flags.
// Observations call their closure at once with the current value and then on every change, always
// on the main run loop; they end when the caller drops the returned token.
//
// The host may report from any thread: the flag is an atomic and every notification is a job
// posted to the main run loop.
#include <DynamicScreen/DynamicScreenHost.h>
#include <DynamicScreen/DynamicScreenInteractors.h>

#include <Primitives/WeakTable.h>

#include <atomic>
#include <functional>
#include <memory>

namespace orvik {

class UserStatusProvider {
 public:
  using VerificationObserver = std::function<void(bool isInitialStatusChecked)>;
  using RegisteredObserver = std::function<void(bool isRegistered, bool isValidated)>;

  virtual ~UserStatusProvider() = default;
  virtual bool isUserRegistrationInitialStatusChecked() const = 0;
  virtual ObservationToken observeUserRegistrationStatusVerification(VerificationObserver observer) = 0;
  /// Asks the host to check again, unless its first check is done.
  virtual void retryUserRegistrationCheck() = 0;
  virtual ObservationToken observeUserRegisteredStatus(RegisteredObserver observer) = 0;
  /// The host behind this provider, for screens opened by navigation.
  virtual std::shared_ptr<UserStatusProviderDelegate> delegate() const = 0;
};

class UserStatusProviderInteractor final : public UserStatusProvider,
                                           public UserStatusesListener,
                                           public std::enable_shared_from_this<UserStatusProviderInteractor> {
 public:
  /// Registers the new provider with `delegate` (held weakly: the host outlives its screens) and
  /// takes the host's current check state.
  static std::shared_ptr<UserStatusProviderInteractor> make(
      const std::shared_ptr<UserStatusProviderDelegate>& delegate);

  bool isUserRegistrationInitialStatusChecked() const override { return initialStatusChecked_.load(); }
  ObservationToken observeUserRegistrationStatusVerification(VerificationObserver observer) override;
  void retryUserRegistrationCheck() override;
  ObservationToken observeUserRegisteredStatus(RegisteredObserver observer) override;
  std::shared_ptr<UserStatusProviderDelegate> delegate() const override { return delegate_.lock(); }

  void onUserRegistrationInitialStatusChecked() override;
  void onUserRegisteredStatusChanged(bool isRegistered, bool isValidated) override;

 private:
  explicit UserStatusProviderInteractor(std::weak_ptr<UserStatusProviderDelegate> delegate)
      : delegate_(std::move(delegate)) {}
  void updateInitialStatusChecked(bool value);

  using VerificationHolder = presenter::ClosureHolder<VerificationObserver>;
  using RegisteredHolder = presenter::ClosureHolder<RegisteredObserver>;

  std::weak_ptr<UserStatusProviderDelegate> delegate_;
  WeakTable<VerificationHolder> verificationObservers_;
  WeakTable<RegisteredHolder> registeredObservers_;
  std::atomic<bool> initialStatusChecked_{false};
};

}  // namespace orvik
