#pragma once
// The values around a sign-in with an outside identity provider: the provider callers pass, the
// provider id the kit's events carry, the service's answer to a provider token (signed in, or a
// conflict with the code that confirms it), the two-closure handler through which the caller
// resolves a conflict, and the two resolution strategies. Pure values; any thread.
#include <AccountKit/AccountValues.h>

#include <Platform/Core/Task.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvik::account {

enum class AuthenticationProvider { facebook, google, apple };
/// The provider's segment of the provider-token path.
std::string_view toString(AuthenticationProvider provider);

enum class AuthProviderEventId { facebook, apple, google, orvik, orvikConnectionCode, orvikOneTimeCode, crossAuth };
std::string_view rawValue(AuthProviderEventId id);
/// Exactly one of the seven raw values (case-sensitive), else nothing.
std::optional<AuthProviderEventId> authProviderEventId(std::string_view raw);
/// By name, never by position (the two enumerations order their cases differently).
AuthProviderEventId eventId(AuthenticationProvider provider);

enum class ConflictResolutionStrategy { continue_, abort };
std::string_view rawValue(ConflictResolutionStrategy strategy);
std::optional<ConflictResolutionStrategy> conflictResolutionStrategy(std::string_view raw);

/// What the service answers to a provider token.
struct AuthenticationProviderSignInResult {
  struct LoggedIn {
    Credentials credentials;
  };
  struct Conflict {
    /// The connection code that confirms the conflict (a secret).
    std::string conflitCode;
  };
  std::variant<LoggedIn, Conflict> value;
};

/// The caller's choice after a conflict: call one of the two. Each acts at most once, and once
/// one has acted the other does nothing (a second answer to one conflict is ignored). Both hold
/// the kit weakly and may be called from any thread or task.
struct AuthenticationProviderConflictHandler {
  std::function<platform::Task<void>()> onConfirmation;
  std::function<void()> onCancel;
};

}  // namespace orvik::account
