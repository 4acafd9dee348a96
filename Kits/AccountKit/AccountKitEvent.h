#pragma once
// The account kit's 26 analytics events: each case carries the operation id that its operation
// drew once, then its own values. `name()` is the fixed event name, `payload()` the compact JSON
// text ("sdk_operation_id" upper-case, "auth_provider_id", "orvik_user_id", "sdk_message_error",
// "conflict_resolution_strategy", "destination_url"; absent values left out). No payload carries
// a token, password or code: errors appear by their event description. Pure values.
#include <AccountKit/AccountValues.h>
#include <AccountKit/AuthenticationProvider.h>

#include <Platform/Core/Uuid.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace orvik::account {

struct AccountKitEvent {
  enum class Case {
    signInOperationStarted,
    signInOperationSucceeded,
    signInOperationFailed,
    signInOperationConflictRaised,
    signInOperationConflictResolved,
    signUpOperationStarted,
    signUpOperationSucceeded,
    signUpOperationFailed,
    refreshUserStateStarted,
    refreshUserStateSucceded,
    refreshUserStateFailed,
    attachPushTokenStarted,
    attachPushTokenSucceeded,
    attachPushTokenFailed,
    refreshAccessTokenStarted,
    refreshAccessTokenSucceeded,
    refreshAccessTokenFailed,
    migrateV1TokenOperationStarted,
    migrateV1TokenOperationSucceeded,
    migrateV1TokenOperationFailed,
    requestMagicLinkOperationStarted,
    requestMagicLinkOperationSucceeded,
    requestMagicLinkOperationFailed,
    requestOneTimeCodeOperationStarted,
    requestOneTimeCodeOperationSucceeded,
    requestOneTimeCodeOperationFailed,
  };

  Case kase;
  platform::Uuid operationId;
  std::optional<AuthProviderEventId> providerId{};
  std::optional<UserId> user{};
  std::exception_ptr error{};
  std::optional<ConflictResolutionStrategy> strategy{};
  std::optional<std::string> destinationUrl{};

  std::string_view name() const;
  std::string payload() const;
};

/// Receives every account-kit event; any thread.
class AccountKitEventDelegate {
 public:
  virtual ~AccountKitEventDelegate() = default;
  virtual void sendEvent(std::string_view type, std::string_view value) = 0;
};

}  // namespace orvik::account
