#pragma once
// The content client's account manager over the publishing SDK's: tokens come from the SDK's
// account manager (and through it the account kit). The shell installs one with
// `AccountManager::setShared` once the SDK has started.
#include <Content/AccountManager.h>

#include <memory>
#include <mutex>
#include <vector>

namespace orvik {
class AccountManager;
class OrvikCurrentUserObserver;
}  // namespace orvik

namespace dotwell {

/// Any thread; completions arrive on the SDK's pool tasks, never on the main run loop.
class PublishingAccountManager final : public AccountManager {
 public:
  explicit PublishingAccountManager(std::shared_ptr<orvik::AccountManager> sdk) : sdk_(std::move(sdk)) {}

  void accessToken(Completion completion) override;
  void refreshAccessToken(Completion completion) override;

  bool isCurrentUserRegistered() const override;
  bool isCurrentSessionUnrecoverable() const override;
  void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>& observer) override;
  void signInFrom(Provider provider, std::string identityToken, SignInCompletion completion) override;
  void signOut(ErrorCompletion completion) override;

 private:
  std::shared_ptr<orvik::AccountManager> sdk_;
  // The SDK holds its observers weakly: the forwarders live here, each holding the app's
  // observer weakly in turn.
  std::mutex forwardersMutex_;
  std::vector<std::shared_ptr<orvik::OrvikCurrentUserObserver>> forwarders_;
};

}  // namespace dotwell
