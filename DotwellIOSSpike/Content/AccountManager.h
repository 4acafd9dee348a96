#pragma once
// What the content client needs of the publishing SDK's account manager (not built yet): the
// current access token, and a forced refresh. The account kit's facade implements it; tests use
// a fake. Tokens are secrets: whoever holds one never logs or stores it.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace dotwell {

/// Any thread may call; each completion is called exactly once, on any thread, with a token and
/// no error, or with no token and the account kit's error (for example: nobody is signed in).
class AccountManager {
 public:
  using Completion = std::function<void(std::optional<std::string> token, std::exception_ptr error)>;

  virtual ~AccountManager() = default;

  /// The installed account manager (any thread), or nullptr before the account kit has started.
  static std::shared_ptr<AccountManager> shared();
  static void setShared(std::shared_ptr<AccountManager> instance);
  /// A valid access token, refreshed first when it has expired.
  virtual void accessToken(Completion completion) = 0;
  /// Refreshes the access token with the stored refresh token and hands out the new one.
  virtual void refreshAccessToken(Completion completion) = 0;
};

}  // namespace dotwell

namespace dotwell {

/// Thrown to an authorised request when no account manager is installed.
class AccountManagerUnavailable : public std::runtime_error {
 public:
  AccountManagerUnavailable() : std::runtime_error("no account manager: the account kit has not started") {}
};

}  // namespace dotwell
