#pragma once
// The account kit's storage: credentials and the previous generation's tokens in the platform
// credential store (one item per key, never anywhere else), the account state as JSON text in
// user defaults. In-memory boxes answer every read; the persistent copies are only written after
// construction. Values still found in user defaults under the credential keys when the storage is
// built are moved into the credential store, and leave user defaults only once written there.
//
// The keys, the item service name and the expiry's text form are public so that an importer of
// an earlier install's data writes the same items. Any thread.
#include <AccountKit/AccountKitStorage.h>

#include <Primitives/RWLock.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
class CredentialStore;
class UserDefaults;
}  // namespace platform

namespace orvik::account {

class AccountKitStorageImpl final : public AccountKitStorage {
 public:
  /// The credential-store service every item of the kit lives under (the key is the account).
  static constexpr std::string_view kCredentialService = "com.orvik.OrvikPublishingSDK.AccountKit";

  /// The keys of one environment; in `dev` each carries the suffix "Dev".
  struct Key {
    std::string accountStateJSON;
    std::string accessToken;
    std::string accessTokenExpirationDate;
    std::string refreshToken;
    std::string userId;
    std::string v1AccessToken;
    std::string v1RefreshToken;

    static Key forEnvironment(AccountKitEnvironment environment);
  };

  /// The expiry's text in its credential-store item: ISO 8601 UTC with nine fractional digits
  /// ("2023-11-14T22:13:20.000000000Z"), which reads back as the same instant.
  static std::string formatExpirationDate(Date date);
  static std::optional<Date> parseExpirationDate(std::string_view text);
  /// A long-gone instant that a nanosecond system clock still holds (1700-01-01 UTC), for an
  /// importer that knows a token but not its expiry: such a token is refreshed at first use.
  static Date distantPast();

  /// Uses the container's shared credential store.
  AccountKitStorageImpl(platform::UserDefaults& userDefaults, AccountKitEnvironment environment);
  AccountKitStorageImpl(platform::UserDefaults& userDefaults, AccountKitEnvironment environment,
                        platform::CredentialStore& credentialStore);

  std::optional<AccountState> accountState() const override { return accountState_.read(); }
  void setAccountState(std::optional<AccountState> state) override;
  std::optional<Credentials> credentials() const override;
  const std::shared_ptr<const Credentials>& sharedCredentials() const override;
  void setCredentials(std::optional<Credentials> credentials) override;
  void setOnAccountStateUpdate(AccountStateCallback callback) override;
  void setOnCredentialsUpdate(CredentialsCallback callback) override;
  std::optional<V1Tokens> v1Tokens() const override;
  void deleteV1Tokens() override;

  AccountKitEnvironment environment() const { return environment_; }
  const Key& keys() const { return keys_; }

 private:
  void moveLegacyValues();
  std::optional<AccountState> readAccountState() const;
  std::optional<Credentials> readCredentials() const;
  std::optional<std::string> item(const std::string& key) const;
  /// The item when it can be a token or an id; otherwise it is moved aside and reads as absent.
  std::optional<std::string> plausibleItem(const std::string& key) const;
  void setAside(const std::string& key, std::string_view reason) const;
  void writeItem(const std::string& key, const std::optional<std::string>& value);

  platform::UserDefaults& userDefaults_;
  AccountKitEnvironment environment_;
  platform::CredentialStore& credentialStore_;
  Key keys_;
  mutable std::mutex callbackMutex_;
  AccountStateCallback onAccountStateUpdate_;
  CredentialsCallback onCredentialsUpdate_;
  RWLock<std::optional<AccountState>> accountState_;
  // Swapped whole on every change, so a reader copies one pointer and never the strings.
  // `current_` is the address of the stored snapshot: a thread that still holds that snapshot
  // knows it is current without loading the shared pointer. Both change under `setMutex_`.
  std::mutex setMutex_;
  std::atomic<std::shared_ptr<const Credentials>> credentials_;
  std::atomic<const Credentials*> current_{nullptr};
};

}  // namespace orvik::account
