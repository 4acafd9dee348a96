#pragma once
// The account values the SDK hands to the app: the identity providers of a provider sign-in, the
// authentication level, a snapshot of the current user, the state of a conflict resolution, and
// the two protocols the app may implement (an observer of the current user, a resolver of
// sign-in conflicts). Snapshots are immutable values; any thread.
#include <AccountKit/AccountInfo.h>
#include <AccountKit/AuthenticationProvider.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvik {

/// Raw values 0 to 2. The order differs from the account kit's enumeration: conversions go by
/// case, never by raw value.
enum class OrvikAuthenticationProvider : int { facebook = 0, apple = 1, google = 2 };

std::optional<OrvikAuthenticationProvider> orvikAuthenticationProviderFromRawValue(int raw);
/// "facebook", "apple", "google": the name the account events carry.
std::string_view providerName(OrvikAuthenticationProvider provider);
account::AuthenticationProvider toAccountKitProvider(OrvikAuthenticationProvider provider);

enum class OrvikAuthenticationLevel : int { anonymous = 0, registered = 1, validated = 2 };

std::optional<OrvikAuthenticationLevel> orvikAuthenticationLevelFromRawValue(int raw);

/// Whether a sign-in conflict is being settled with the account service.
enum class OrvikConflictResolutionState { resolved, inProgress };

/// The account at one moment; only ever built from the account kit's information.
class OrvikCurrentUser {
 public:
  explicit OrvikCurrentUser(const account::AccountInfo& info);

  const std::optional<std::string>& identifier() const { return identifier_; }
  const std::optional<std::string>& email() const { return email_; }
  OrvikAuthenticationLevel authenticationLevel() const { return authenticationLevel_; }
  bool isDeleted() const { return isDeleted_; }
  bool sessionUnrecoverable() const { return sessionUnrecoverable_; }
  bool isRegistered() const { return authenticationLevel_ != OrvikAuthenticationLevel::anonymous; }
  bool isValidated() const { return authenticationLevel_ == OrvikAuthenticationLevel::validated; }
  /// An identifier that is present and not empty.
  bool hasIdentifier() const { return identifier_ && !identifier_->empty(); }

  /// Value equality of the five fields.
  bool operator==(const OrvikCurrentUser&) const = default;

 private:
  std::optional<std::string> identifier_;
  std::optional<std::string> email_;
  OrvikAuthenticationLevel authenticationLevel_;
  bool isDeleted_;
  bool sessionUnrecoverable_;
};

/// Called on the main run loop. Both operations are optional (the defaults do nothing).
class OrvikCurrentUserObserver {
 public:
  virtual ~OrvikCurrentUserObserver() = default;
  /// `previousValue` is none when the previous user had no identifier.
  virtual void onCurrentUserDidChange(const OrvikCurrentUser& /*user*/,
                                      const std::optional<OrvikCurrentUser>& /*previousValue*/) {}
  /// The user became registered; `withAuthenticationProviderSignInConflict` when a sign-in
  /// conflict was being settled at that moment.
  virtual void onCurrentUserDidAuthenticate(const OrvikCurrentUser& /*user*/,
                                            bool /*withAuthenticationProviderSignInConflict*/) {}
};

/// The app's resolver of sign-in conflicts. It may answer from any thread, exactly once: true
/// goes on into the existing account, false refuses.
class OrvikAuthenticationProviderSignInConflictResolver {
 public:
  virtual ~OrvikAuthenticationProviderSignInConflictResolver() = default;
  virtual void resolveConflictWithCompletionHandler(std::function<void(bool answer)> completionHandler) = 0;
};

}  // namespace orvik
