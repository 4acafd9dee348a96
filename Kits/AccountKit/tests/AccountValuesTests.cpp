// The account kit's values: the summary's derivation, the state's JSON, the errors' codes and
// texts, the provider ids and the events' names and payload keys.
#include "AccountKitTestSupport.h"

#include <AccountKit/AccountInfo.h>
#include <AccountKit/AccountKitError.h>
#include <AccountKit/AccountKitEvent.h>
#include <AccountKit/AuthenticationProvider.h>

#include <gtest/gtest.h>

#include <set>

namespace orvik::account::test {
namespace {

// The user id is the one part that the summary's cases read back; the tokens and the expiry at the
// epoch are fillers.
Credentials sampleCredentials(std::string user = "u1") {
  return Credentials{AccessToken{"at", Date{}}, RefreshToken{"rt"}, UserId{std::move(user)}};
}

TEST(AccountInfoDerivation, LevelUserEmailAndStatusFollowTheStoredValues) {
  struct Case {
    const char* name;
    SignInState signIn;
    std::optional<AccountState> state;
    AuthenticationLevel level;
    std::optional<std::string> userId;
    std::optional<std::string> email;
    Status status;
  };
  // Used with two sign-in states to show what depends on the session: signed in, it gives the
  // level verified, while waiting for migration it gives unknown. E-mail and the deleted status
  // come out the same both times.
  const AccountState verifiedDeleted{.isVerified = true, .email = "a@b.c", .isDeleted = true};
  // The sign-in state is decided first: waiting for migration gives unknown, and signed out gives
  // anonymous even for a verified state. Signed in, a missing state gives unknown, a verified flag
  // or a provider gives verified, a non-empty e-mail gives authentified, and otherwise the level
  // is anonymous. The user id comes from the credentials alone, e-mail and status from the state
  // alone, and an empty e-mail is handed on as "" and not as none.
  const std::vector<Case> cases{
      {"signed in without state", SignInState::signedIn(sampleCredentials()), std::nullopt,
       AuthenticationLevel::unknown, "u1", std::nullopt, Status::active},
      {"empty e-mail", SignInState::signedIn(sampleCredentials()), AccountState{.email = ""},
       AuthenticationLevel::anonymous, "u1", "", Status::active},
      {"e-mail", SignInState::signedIn(sampleCredentials()), AccountState{.email = "x@y.z"},
       AuthenticationLevel::authentified, "u1", "x@y.z", Status::active},
      {"provider", SignInState::signedIn(sampleCredentials()), AccountState{.hasProvider = true},
       AuthenticationLevel::verified, "u1", std::nullopt, Status::active},
      {"deleted but verified", SignInState::signedIn(sampleCredentials()), verifiedDeleted,
       AuthenticationLevel::verified, "u1", "a@b.c", Status::deleted},
      {"waiting migration", SignInState::waitingMigration({"a", "r"}), verifiedDeleted, AuthenticationLevel::unknown,
       std::nullopt, "a@b.c", Status::deleted},
      {"signed out with a state", SignInState::signedOut(), AccountState{.isVerified = true, .email = "q@r.s"},
       AuthenticationLevel::anonymous, std::nullopt, "q@r.s", Status::active},
  };
  for (const auto& c : cases) {
    // The last argument is handed through unchanged, whatever the sign-in state, and is checked as
    // sessionUnrecoverable below.
    const AccountInfo info(c.signIn, c.state, true);
    EXPECT_EQ(info.authenticationLevel(), c.level) << c.name;
    EXPECT_EQ(info.userId(), c.userId) << c.name;
    EXPECT_EQ(info.email(), c.email) << c.name;
    EXPECT_EQ(info.status(), c.status) << c.name;
    EXPECT_TRUE(info.sessionUnrecoverable()) << c.name;
  }
}

TEST(AccountStateJson, DecodesRequiredFlagsAndRejectsWrongKinds) {
  auto minimal = decodeAccountState(R"({"isVerified":true,"hasProvider":false})");
  ASSERT_TRUE(minimal);
  // A missing isDeleted reads as false, and the missing e-mail and user id as none.
  EXPECT_EQ(*minimal, (AccountState{.isVerified = true}));
  for (const char* bad : {R"({"hasProvider":false})", R"({"isVerified":"true","hasProvider":false})",
                          R"({"isVerified":true,"hasProvider":false,"email":3})", "null", "[]", "{"}) {
    // One field of the wrong kind rejects the whole state, even the optional e-mail. Malformed
    // text such as "{" gives none as well, so callers have no exception to handle.
    EXPECT_FALSE(decodeAccountState(bad)) << bad;
  }
  // Each field but isVerified differs from its default, so one that was dropped on the way out or
  // back would break the equality.
  const AccountState full{
      .isVerified = false, .hasProvider = true, .email = "m@n.o", .isDeleted = true, .userId = UserId{"u9"}};
  EXPECT_EQ(decodeAccountState(encodeAccountState(full)), full);
  // The three flags are written even when false, while an absent e-mail or user id is left out and
  // not written as null.
  EXPECT_EQ(nlohmann::json::parse(encodeAccountState(AccountState{})),
            (nlohmann::json{{"isVerified", false}, {"hasProvider", false}, {"isDeleted", false}}));
}

TEST(AccountKitErrors, CodesMessagesAndEventDescriptions) {
  using E = AccountKitServiceError;
  struct Case {
    E error;
    int code;
    std::string message;
    std::string eventDescription;
  };
  // No reason and an empty reason are different: the first gives the bare message, the second adds
  // "(reason: )". The event description is separate from the message. It leaves out the reason for
  // a bad password format, yet lists the values for a partner token or an unknown error.
  const std::vector<Case> cases{
      {E::internalServerError(std::nullopt), 1001, "Internal server error", "internalServerError"},
      {E::internalServerError(""), 1001, "Internal server error (reason: )", "internalServerError"},
      {E::badPasswordFormat("weak", "too short"), 1004, "Invalid password format [weak]: too short",
       "badPasswordFormat"},
      {E::partnerTokenValidationFailure("k", "m"), 1018, "Cannot validate the provided token [k]. Reason: m.",
       "partnerTokenValidationFailure, k, m"},
      {E::unknown(-1, "getState", "timed out"), 1999, "getState: an unknown error occured [-1]. Reason: timed out",
       "unknown -1, getState, timed out"},
      {E(E::Case::invalidCode), 1015, "Invalid code (not found, expired or already used)", "invalidCode"},
      {E(E::Case::crossAuthNotSupported), 1017, "Sign-In with cross auth is not supported for this app.",
       "crossAuthNotSupported"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.errorCode(), c.code);
    EXPECT_EQ(c.error.message(), c.message);
    EXPECT_EQ(c.error.eventDescription(), c.eventDescription);
    // The exception text is the event description, not the longer message, which is found in the
    // user info instead.
    EXPECT_STREQ(c.error.what(), c.eventDescription.c_str());
    EXPECT_EQ(c.error.errorUserInfo(), (std::map<std::string, std::string>{{"NSLocalizedDescription", c.message}}));
  }
  EXPECT_EQ(AccountKitError::userNotSignedOut().errorCode(), 1013);
  EXPECT_EQ(AccountKitError::userNotSignedOut().message(), "User already signed in");
  EXPECT_EQ(AccountKitError::errorDomain(), "AccountKit");
}

TEST(AccountKitErrors, WrappedCodesStayOutOfEventsAndWhat) {
  // The wrapped error supplies both the numeric code, 1015, and the text after "Error:" in the
  // wrapper's messages.
  const auto inner = std::make_exception_ptr(AccountKitServiceError(AccountKitServiceError::Case::invalidCode));
  const auto wrapped = AccountKitError::submitOneTimeCodeFailed("secret-123", inner);
  EXPECT_EQ(wrapped.errorCode(), 1015);
  EXPECT_EQ(wrapped.message(),
            "Sign-in failed for one-time-code secret-123. Error: Invalid code (not found, expired or already used)");
  EXPECT_EQ(wrapped.eventDescription(),
            "Sign-in failed for one-time-code. Error: Invalid code (not found, expired or already used)");
  // Only message() holds the submitted code. Anything that records what() or the event description
  // must be able to do so without writing the code out.
  EXPECT_EQ(std::string(wrapped.what()).find("secret-123"), std::string::npos);
  // Equality: same case and code, whatever the wrapped error.
  EXPECT_EQ(AccountKitError::submitConnectionCodeFailed("c", inner),
            AccountKitError::submitConnectionCodeFailed("c", nullptr));
  // The same code and the same wrapped error are not enough: the two differ in their case, so they
  // are unequal.
  EXPECT_FALSE(AccountKitError::submitConnectionCodeFailed("c", inner) ==
               AccountKitError::submitOneTimeCodeFailed("c", inner));
}

TEST(AuthenticationProviders, EventIdsMapByNameAndParseExactly) {
  EXPECT_EQ(eventId(AuthenticationProvider::apple), AuthProviderEventId::apple);
  EXPECT_EQ(eventId(AuthenticationProvider::google), AuthProviderEventId::google);
  // The ids follow no single spelling, with an underscore here and hyphens in the next one, so
  // they can't be derived from the enumerators. Parsing also takes the letter case literally.
  EXPECT_EQ(authProviderEventId("cross_auth"), AuthProviderEventId::crossAuth);
  EXPECT_EQ(authProviderEventId("orvik-one-time-code"), AuthProviderEventId::orvikOneTimeCode);
  EXPECT_FALSE(authProviderEventId("Apple"));
  EXPECT_FALSE(authProviderEventId("cross-auth"));
  EXPECT_EQ(conflictResolutionStrategy("continue"), ConflictResolutionStrategy::continue_);
  EXPECT_FALSE(conflictResolutionStrategy("Abort"));
}

TEST(AccountKitEvents, PayloadKeysFollowTheCase) {
  using C = AccountKitEvent::Case;
  const platform::Uuid id = platform::Uuid::random();
  const auto error = std::make_exception_ptr(AccountKitServiceError(AccountKitServiceError::Case::invalidCredentials));
  struct Case {
    AccountKitEvent event;
    nlohmann::json expected;  // besides "sdk_operation_id"
  };
  // A user event without a user still carries its key, with "no-user-id" as the value, whereas a
  // one-time-code request adds no key of its own. An account kit error is reported by its event
  // description, any other exception by its what(), here "boom".
  const std::vector<Case> cases{
      {{.kase = C::signInOperationStarted, .operationId = id, .providerId = AuthProviderEventId::orvik},
       {{"auth_provider_id", "orvik"}}},
      {{.kase = C::signInOperationSucceeded, .operationId = id, .providerId = AuthProviderEventId::apple},
       {{"auth_provider_id", "apple"}}},
      {{.kase = C::refreshUserStateStarted, .operationId = id}, {{"orvik_user_id", "no-user-id"}}},
      {{.kase = C::refreshUserStateFailed, .operationId = id, .user = UserId{"u2"}, .error = error},
       {{"orvik_user_id", "u2"}, {"sdk_message_error", "invalidCredentials"}}},
      {{.kase = C::signInOperationConflictResolved,
        .operationId = id,
        .providerId = AuthProviderEventId::google,
        .strategy = ConflictResolutionStrategy::abort},
       {{"auth_provider_id", "google"}, {"conflict_resolution_strategy", "abort"}}},
      {{.kase = C::requestMagicLinkOperationStarted, .operationId = id, .destinationUrl = "https://x.y/a"},
       {{"destination_url", "https://x.y/a"}}},
      {{.kase = C::requestOneTimeCodeOperationStarted, .operationId = id}, nlohmann::json::object()},
      {{.kase = C::migrateV1TokenOperationFailed,
        .operationId = id,
        .error = std::make_exception_ptr(std::runtime_error("boom"))},
       {{"sdk_message_error", "boom"}}},
  };
  for (const auto& c : cases) {
    // The table is constant, so the operation id is added to a copy. It is expected in upper case,
    // and in every payload.
    nlohmann::json expected = c.expected;
    expected["sdk_operation_id"] = id.uppercased();
    EXPECT_EQ(nlohmann::json::parse(c.event.payload()), expected) << c.event.name();
    // The payload must be compact JSON. The check works because no value in the table contains a
    // space, and a new case with one would fail it.
    EXPECT_EQ(c.event.payload().find(' '), std::string::npos);
  }
  EXPECT_EQ((AccountKitEvent{.kase = C::refreshUserStateSucceded, .operationId = id}).name(),
            "account_kit#sdk#refresh_user_state_operation_succeeded");
  // The event's name is a text of its own and not built from the enumerator: here it contains
  // "mail", which the enumerator lacks.
  EXPECT_EQ((AccountKitEvent{.kase = C::requestMagicLinkOperationFailed, .operationId = id}).name(),
            "account_kit#sdk#request_magic_link_mail_operation_failed");
}

}  // namespace
}  // namespace orvik::account::test
