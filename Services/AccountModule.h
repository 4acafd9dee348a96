#pragma once
// The account service: anonymous accounts, mail accounts with password, confirmation and
// password-reset codes, one-time codes, magic links, sign-in with an identity provider (with
// conflicts and connection codes; a conflict only when the caller's account holds pictures the
// identity's account does not, else the sign-in moves to that account at once), token refresh and
// invalidation, the account state, sign-out, deletion, push tokens and migration of earlier tokens.
//
//   base URL  <services>/account   (the client appends "/anonymous/register", "/state", ...)
//   answers   the sign-in calls 200 {"access_token", "expires_in", "expiry", "refresh_token",
//             "token_type", "user_id"}; refusals {"kind": "...", "message": "..."} with the
//             statuses the account client reads (400, 401, 404, 406, 409, 410, 417, 422, 423, 501)
//
// Accounts, connections and outstanding codes are kept in the state folder (`account_entities.json`,
// a row each; the rows a call changed in one transaction before it is answered), so a restarted
// server still knows the app's tokens; a call that cannot be kept is refused and forgotten. What
// calls look up (tokens, addresses, provider and partner identities, a user's connections) is
// indexed in memory, and password hashes run outside the lock, so no call costs more as other
// users' accounts grow or sign up. The
// codes and links the service mails go to the server's mailbox (Services/Mailbox.h), the one
// place they appear in the clear. Tokens and codes are random (128 bits or more; one-time codes 6
// digits), kept only as SHA-256 digests, and never logged; passwords are kept salted and hashed;
// push tokens stay in memory. A code works only from the client that asked for it and takes at most
// 5 wrong attempts from there: a wrong code counts against every outstanding code of that client it
// could have been meant for (the address's one-time codes; every code of the kind when the request
// names no address), and the fifth spends the code, so a new one must be requested. Guessing is
// limited per client, address and network address (see the README), so that it stays slow and a
// stranger who knows only an address cannot keep its owner out. A provider token stands for the provider's user: the same token text signs in the
// same provider identity; the sign-in stand-ins' "local.<provider>.<subject>" tokens must name the
// provider they are sent to. Cross-app sign-in accepts the partner tokens of
// `account_partners.json`.
#include <Services/BearerUsers.h>
#include <Services/ServiceModule.h>

#include <memory>
#include <string>

namespace dotwell::services {

class Mailbox;
class StateStore;

/// Its handlers run on any worker thread; one lock of its own guards the accounts (let go of while a
/// password is hashed).
class AccountModule final : public ServiceModule {
 public:
  static constexpr const char* kPrefix = "/account";
  /// Lifetime of an access token: longer than the client's two-hour refresh margin.
  static constexpr long long kAccessTokenSeconds = 24 * 3600;
  static constexpr std::size_t kMinPasswordLength = 8;

  /// Where earlier state folders kept every account in one record; read when kEntitiesFile is
  /// absent, moved to rows at once, and left as it was.
  static constexpr const char* kStateFile = "account_state.json";
  /// The kept accounts, connections, codes and migrated tokens, one member each, so a change
  /// writes just the members it touched.
  static constexpr const char* kEntitiesFile = "account_entities.json";
  static constexpr const char* kPartnersFile = "account_partners.json";
  /// Wrong submissions a code takes before it is spent.
  static constexpr int kMaxWrongCodeAttempts = 5;

  /// Mails go to `mailbox`; without one they go nowhere. With `state`, the accounts are read from
  /// and kept in its folder, and partner tokens are read from it; without one they live in memory.
  /// `unsharedPictures` tells whether a provider sign-in from an account with pictures of its own
  /// must ask before it moves to the identity's account; without it every such sign-in asks.
  explicit AccountModule(std::shared_ptr<Mailbox> mailbox = nullptr, StateStore* state = nullptr,
                         UnsharedPicturesLookup unsharedPictures = {});
  ~AccountModule() override;

  std::string name() const override { return "account"; }
  void registerRoutes(Router& router) override;

  /// Answers which user a live access token stands for, for the modules that keep per-user
  /// state; it stays valid after this module is gone (it then knows no token).
  BearerUserLookup bearerUsers() const;
  /// Deletes an account's sign-in identities, for the module that deletes a user's data; it
  /// stays valid after this module is gone (it then does nothing).
  AccountDeletion accountDeletion() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace dotwell::services
