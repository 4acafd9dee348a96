#pragma once
// The account service: anonymous accounts, mail accounts with password, confirmation and
// password-reset codes, one-time codes, magic links, sign-in with an identity provider (with
// conflicts and connection codes), token refresh and invalidation, the account state, sign-out,
// deletion, push tokens and migration of earlier tokens.
//
//   base URL  <services>/account   (the client appends "/anonymous/register", "/state", ...)
//   answers   the sign-in calls 200 {"access_token", "expires_in", "expiry", "refresh_token",
//             "token_type", "user_id"}; refusals {"kind": "...", "message": "..."} with the
//             statuses the account client reads (400, 401, 404, 406, 409, 410, 417, 422, 423, 501)
//
// Accounts live in memory for the life of the server. The codes and links the service mails go
// to the server's mailbox (Services/Mailbox.h), the one place they appear in the clear. Tokens and codes are random (128 bits or
// more; one-time codes 6 digits), kept only as SHA-256 digests, and never logged; passwords are
// kept salted and hashed. A provider token stands for the provider's user: the same token text
// signs in the same provider identity.
#include <Services/BearerUsers.h>
#include <Services/ServiceModule.h>

#include <memory>
#include <string>

namespace dotwell::services {

class Mailbox;

/// Its handlers run on any worker thread; one lock of its own guards the accounts.
class AccountModule final : public ServiceModule {
 public:
  static constexpr const char* kPrefix = "/account";
  /// Lifetime of an access token: longer than the client's two-hour refresh margin.
  static constexpr long long kAccessTokenSeconds = 24 * 3600;
  static constexpr std::size_t kMinPasswordLength = 8;

  /// Mails go to `mailbox`; without one they go nowhere.
  explicit AccountModule(std::shared_ptr<Mailbox> mailbox = nullptr);
  ~AccountModule() override;

  std::string name() const override { return "account"; }
  void registerRoutes(Router& router) override;

  /// Answers which user a live access token stands for, for the modules that keep per-user
  /// state; it stays valid after this module is gone (it then knows no token).
  BearerUserLookup bearerUsers() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace dotwell::services
