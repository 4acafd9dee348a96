#pragma once
// The content client's account manager over the publishing SDK's: tokens come from the SDK's
// account manager (and through it the account kit). The shell installs one with
// `AccountManager::setShared` once the SDK has started.
#include <Content/AccountManager.h>

#include <memory>

namespace orvik {
class AccountManager;
}

namespace dotwell {

/// Any thread; completions arrive on the SDK's pool tasks, never on the main run loop.
class PublishingAccountManager final : public AccountManager {
 public:
  explicit PublishingAccountManager(std::shared_ptr<orvik::AccountManager> sdk) : sdk_(std::move(sdk)) {}

  void accessToken(Completion completion) override;
  void refreshAccessToken(Completion completion) override;

 private:
  std::shared_ptr<orvik::AccountManager> sdk_;
};

}  // namespace dotwell
