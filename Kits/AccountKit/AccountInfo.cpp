/*
 * Reduces sign-in state and cached account state to one summary: the user id comes from the
 * credentials, email and status from the account state, the level from both.
 */
#include <AccountKit/AccountInfo.h>

namespace orvik::account {

namespace {

// Checked from strongest to weakest: a state with a provider is verified even without an email,
// and an empty email counts as none.
AuthenticationLevel signedInLevel(const std::optional<AccountState>& state) {
  if (!state) return AuthenticationLevel::unknown;
  if (state->isVerified || state->hasProvider) return AuthenticationLevel::verified;
  if (state->email && !state->email->empty()) return AuthenticationLevel::authentified;
  return AuthenticationLevel::anonymous;
}

}  // namespace

AccountInfo::AccountInfo(const SignInState& signInState, const std::optional<AccountState>& accountState,
                         bool sessionUnrecoverable)
    : authenticationLevel_(AuthenticationLevel::anonymous),
      status_(accountState && accountState->isDeleted ? Status::deleted : Status::active),
      sessionUnrecoverable_(sessionUnrecoverable) {
  // Tokens awaiting migration yield no user id here.
  if (std::holds_alternative<SignInState::WaitingMigration>(signInState.value)) {
    authenticationLevel_ = AuthenticationLevel::unknown;
  } else if (const Credentials* credentials = signInState.credentials()) {
    userId_ = credentials->userId.rawValue;
    authenticationLevel_ = signedInLevel(accountState);
  }
  if (accountState) email_ = accountState->email;
}

}  // namespace orvik::account
