#pragma once
// The account kit's plain values: the access token with its expiry, the refresh token and user
// id, the credentials bundling them, the previous generation's tokens, the cached account state
// the service last reported, the authentication level, the status and the sign-in state derived
// from what is stored. Pure values; any thread.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace orvik::account {

using Date = std::chrono::system_clock::time_point;

struct AccessToken {
  /// The bearer token (a secret: never logged or reported).
  std::string token;
  Date expirationDate;
  bool operator==(const AccessToken&) const = default;
};

struct RefreshToken {
  std::string rawValue;
  bool operator==(const RefreshToken&) const = default;
};

struct UserId {
  std::string rawValue;
  bool operator==(const UserId&) const = default;
};

/// No equality of its own: the storage compares the access-token texts only.
struct Credentials {
  AccessToken accessToken;
  RefreshToken refreshToken;
  UserId userId;
};

/// The previous account generation's tokens, kept until they are migrated.
struct V1Tokens {
  std::string accessToken;
  std::string refreshToken;
  bool operator==(const V1Tokens&) const = default;
};

/// What the account service last reported. JSON keys "isVerified", "hasProvider" (required),
/// "email", "isDeleted" (missing reads false), "userId" (a bare string).
struct AccountState {
  bool isVerified = false;
  bool hasProvider = false;
  std::optional<std::string> email{};
  bool isDeleted = false;
  std::optional<UserId> userId{};
  bool operator==(const AccountState&) const = default;
};

/// Compact JSON of the state; absent optional values are left out.
std::string encodeAccountState(const AccountState& state);
/// The state of a JSON text; nothing when it is not JSON, not an object, lacks a required
/// boolean or holds a value of the wrong kind (unknown keys are ignored).
std::optional<AccountState> decodeAccountState(std::string_view text);

enum class AuthenticationLevel { unknown, anonymous, authentified, verified };
std::string_view toString(AuthenticationLevel level);

enum class Status { active, deleted };

/// What the stored data says about the user's sign-in.
struct SignInState {
  struct WaitingMigration {
    V1Tokens v1Tokens;
  };
  struct SignedIn {
    Credentials credentials;
  };
  struct SignedOut {};

  std::variant<WaitingMigration, SignedIn, SignedOut> value = SignedOut{};

  static SignInState waitingMigration(V1Tokens tokens) { return {WaitingMigration{std::move(tokens)}}; }
  static SignInState signedIn(Credentials credentials) { return {SignedIn{std::move(credentials)}}; }
  static SignInState signedOut() { return {SignedOut{}}; }

  /// The stored credentials when signed in.
  const Credentials* credentials() const {
    const auto* signedIn = std::get_if<SignedIn>(&value);
    return signedIn ? &signedIn->credentials : nullptr;
  }
  /// The credentials' user id when signed in, else nothing.
  std::optional<UserId> userId() const {
    if (const auto* c = credentials()) return c->userId;
    return std::nullopt;
  }
};

}  // namespace orvik::account
