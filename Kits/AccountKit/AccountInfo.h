#pragma once
// The account summary the kit hands to the publishing SDK and to its observers, built from a
// sign-in state, the cached account state and the session-unrecoverable flag. Immutable once
// built; any thread.
#include <AccountKit/AccountValues.h>

#include <optional>
#include <string>

namespace orvik::account {

class AccountInfo {
 public:
  AccountInfo(const SignInState& signInState, const std::optional<AccountState>& accountState,
              bool sessionUnrecoverable);

  AuthenticationLevel authenticationLevel() const { return authenticationLevel_; }
  const std::optional<std::string>& email() const { return email_; }
  const std::optional<std::string>& userId() const { return userId_; }
  Status status() const { return status_; }
  bool sessionUnrecoverable() const { return sessionUnrecoverable_; }

 private:
  AuthenticationLevel authenticationLevel_;
  std::optional<std::string> email_;
  std::optional<std::string> userId_;
  Status status_;
  bool sessionUnrecoverable_;
};

}  // namespace orvik::account
