#pragma once
// What the Apple, Google and Facebook sign-in stand-ins answer: an identity token for a local
// subject, a cancellation, or an error. One configuration per provider, replaced by tests and by
// the app's local settings.
//
// Tokens are "local.<provider>.<subject>" (provider "apple", "google" or "facebook"; subject of
// letters, digits, '.', '_' and '-', 1 to 128 characters): the same subject always stands for
// the same identity, and the local account service accepts them as provider tokens. A token is a
// credential: nothing here logs it. Any thread.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform::vendors {

enum class SignInOutcome { token, cancelled, failed };

struct SignInStandInConfiguration {
  SignInOutcome outcome = SignInOutcome::token;
  /// Whose identity the token stands for.
  std::string subject = "local-user";
  /// A token handed out as is instead of the one made from the subject (tests of odd tokens).
  std::optional<std::string> identityToken{};
  /// The e-mail address the provider shares (Apple and Facebook).
  std::optional<std::string> email{};
  std::string errorDescription = "The sign-in failed.";
  /// Google: the token refresh that follows a sign-in fails with this description.
  std::optional<std::string> refreshErrorDescription{};
  /// Google: the refreshed user carries no ID token.
  bool refreshWithoutIDToken = false;
};

/// "local.<provider>.<subject>"; throws std::invalid_argument for a subject outside the form.
std::string localIdentityToken(std::string_view provider, std::string_view subject);

/// The token a configuration answers for `provider`.
std::string identityTokenOf(const SignInStandInConfiguration& configuration, std::string_view provider);

/// The token with the request's nonce claim, as an identity token carries it:
/// "<token>~<nonce>" (the account service reads the identity before the "~").
std::string identityTokenWithNonce(std::string_view token, std::string_view nonce);
/// The nonce claim of an identity token; none when it carries none.
std::optional<std::string> identityTokenNonce(std::string_view token);

/// A failed sign-in of a stand-in (its configured description).
class SignInStandInError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace platform::vendors
