#pragma once
// Produces new credentials, one refresh at a time: callers that arrive while a refresh runs share
// its outcome. With credentials stored, their refresh token is exchanged; with only the previous
// generation's tokens, those are migrated; with nothing, an anonymous account is registered.
// New credentials are always stored before the account state is asked for. Any thread.
#include <AccountKit/AccountValues.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <mutex>

namespace orvik::account {

class AccountKitEventDelegate;
class AccountKitService;
class AccountKitStorage;

class TokenRefresher {
 public:
  platform::Task<Credentials> refreshCredentials(std::shared_ptr<AccountKitStorage> storage,
                                                 std::shared_ptr<AccountKitService> service,
                                                 std::shared_ptr<AccountKitEventDelegate> eventSender);

  /// The refresh procedure itself, not bound to the refresher.
  static platform::Task<Credentials> performRefresh(std::shared_ptr<AccountKitStorage> storage,
                                                    std::shared_ptr<AccountKitService> service,
                                                    std::shared_ptr<AccountKitEventDelegate> eventSender);

  bool isRefreshing() const;

 private:
  mutable std::mutex mutex_;
  platform::TaskHandle<Credentials> tokenRefreshTask_;
};

}  // namespace orvik::account
