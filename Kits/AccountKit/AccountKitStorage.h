#pragma once
// What the account kit keeps between launches: the credentials and the cached account state
// (read from memory, every change persisted and announced), and the previous generation's
// tokens until they are migrated. Any thread.
#include <AccountKit/AccountValues.h>

#include <functional>
#include <memory>
#include <optional>

namespace orvik::account {

enum class AccountKitEnvironment { prod, dev };

class AccountKitStorage {
 public:
  using AccountStateCallback = std::function<void(const std::optional<AccountState>&)>;
  using CredentialsCallback = std::function<void(const std::optional<Credentials>&)>;

  virtual ~AccountKitStorage() = default;

  virtual std::optional<AccountState> accountState() const = 0;
  /// Stores and announces a state that differs from the stored one; an equal one changes nothing.
  virtual void setAccountState(std::optional<AccountState> state) = 0;
  virtual std::optional<Credentials> credentials() const = 0;
  /// The stored credentials without copying them (null when none); the snapshot never changes.
  /// The reference stays valid until the calling thread asks again, so the hot path of handing out
  /// a token reads it without touching a reference count.
  virtual const std::shared_ptr<const Credentials>& sharedCredentials() const = 0;
  /// Stores and announces credentials that differ from the stored ones in any of their values.
  virtual void setCredentials(std::optional<Credentials> credentials) = 0;

  virtual void setOnAccountStateUpdate(AccountStateCallback callback) = 0;
  virtual void setOnCredentialsUpdate(CredentialsCallback callback) = 0;

  /// Both previous-generation tokens of the environment, read from the credential store.
  virtual std::optional<V1Tokens> v1Tokens() const = 0;
  virtual void deleteV1Tokens() = 0;
};

}  // namespace orvik::account
