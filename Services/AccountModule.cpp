#include <Services/AccountModule.h>

#include <Services/Mailbox.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Sha256.h>
#include <Platform/Core/Uuid.h>

#include <Services/JsonInput.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace dotwell::services {

namespace {

using nlohmann::json;

/// A refusal in the body shape the account client reads: {"kind", "message"}.
class AccountError : public std::runtime_error {
 public:
  AccountError(int status, std::string kind, const std::string& message)
      : std::runtime_error(message), status_(status), kind_(std::move(kind)) {}
  Response answer() const { return Response::json({{"kind", kind_}, {"message", what()}}, status_); }

 private:
  int status_;
  std::string kind_;
};

std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::Clock::shared().now().time_since_epoch()).count();
}

std::string digest(std::string_view secret) {
  const auto d = platform::sha256(secret);
  return platform::hex(d);
}

/// 256 random bits as text.
std::string newToken() { return platform::Uuid::random().lowercased() + platform::Uuid::random().lowercased(); }

/// Six random digits.
std::string newOneTimeCode() {
  const auto bytes = platform::Uuid::random().bytes();
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
  std::string code = std::to_string(value % 1000000);
  return std::string(6 - code.size(), '0') + code;
}

bool isEmail(std::string_view text) {
  const auto at = text.find('@');
  if (at == std::string_view::npos || at == 0 || text.find('@', at + 1) != std::string_view::npos) return false;
  const auto domain = text.substr(at + 1);
  const auto dot = domain.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == domain.size()) return false;
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= ' ') return false;
  }
  return text.size() <= 254;
}

std::optional<std::string> optionalText(const json& body, const char* key) {
  auto found = body.find(key);
  if (found == body.end() || found->is_null()) return std::nullopt;
  if (!found->is_string()) throw HttpError(400, std::string("\"") + key + "\" must be a string");
  if (found->get_ref<const std::string&>().size() > kMaxTextLength) {
    throw HttpError(400, std::string("\"") + key + "\" is too long");
  }
  return found->get<std::string>();
}

json readBody(const Request& request, std::initializer_list<std::string_view> allowed) {
  request.requireJsonContentType();
  json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, allowed, "body");
  return body;
}

std::string requireEmail(const json& body) {
  const std::string email = requireText(body, "email", "body", 254);
  if (!isEmail(email)) throw AccountError(400, "bad_email_format", "The email address is not valid");
  return email;
}

void requirePasswordFormat(const std::string& password) {
  if (password.size() < AccountModule::kMinPasswordLength) {
    throw AccountError(406, "password_too_short", "The password needs at least 8 characters");
  }
}

Response empty() { return Response::json(json::object()); }

}  // namespace

struct AccountModule::State {
  struct Provider {
    std::string provider;
    std::string providerUserId;
    std::int64_t createdAt = 0;
  };
  struct Account {
    std::string userId;
    std::string status = "active";
    std::optional<std::string> email;
    bool verified = false;
    std::string passwordSalt;
    std::string passwordDigest;  // empty: no password
    std::vector<Provider> providers;
  };
  struct Connection {
    std::string connectionId;
    std::string userId;
    std::string appKey;
    std::string deviceType;
    std::int64_t createdAt = 0;
    std::int64_t lastSeen = 0;
    bool active = true;
    std::string accessDigest;
    std::int64_t accessExpiry = 0;
    std::string refreshDigest;
    std::optional<std::string> pushToken;
    std::int64_t pushTokenCreatedAt = 0;
  };
  enum class CodeKind { Confirmation, PasswordReset, OneTime, Connection, MagicLink };
  struct Code {
    CodeKind kind;
    std::string userId;
    std::string email;
    std::int64_t expiry = 0;
  };

  std::mutex mutex;
  std::map<std::string, Account> accounts;            // by user id
  std::map<std::string, Connection> connections;      // by connection id
  std::map<std::string, std::string> accessTokens;    // digest -> connection id
  std::map<std::string, std::string> refreshTokens;   // digest -> connection id
  std::map<std::string, Code> codes;                  // digest -> code
  std::shared_ptr<Mailbox> mailbox;                   // where the mails go; none: nowhere
  std::map<std::string, std::string> migratedTokens;  // digest of an earlier refresh token -> user id

  Account& newAccount() {
    Account account;
    account.userId = platform::Uuid::random().lowercased();
    auto [it, inserted] = accounts.emplace(account.userId, std::move(account));
    return it->second;
  }

  Account* accountByEmail(std::string_view email) {
    for (auto& [id, account] : accounts) {
      if (account.email && *account.email == email) return &account;
    }
    return nullptr;
  }

  static std::string passwordDigestOf(const std::string& salt, const std::string& password) {
    return digest(salt + ":" + password);
  }

  void setPassword(Account& account, const std::string& password) {
    account.passwordSalt = platform::Uuid::random().lowercased();
    account.passwordDigest = passwordDigestOf(account.passwordSalt, password);
  }

  bool checkPassword(const Account& account, const std::string& password) const {
    return !account.passwordDigest.empty() &&
           passwordDigestOf(account.passwordSalt, password) == account.passwordDigest;
  }

  /// New tokens on a new connection of `userId` for the calling app.
  json signIn(const std::string& userId, const json& body) {
    Connection connection;
    connection.connectionId = platform::Uuid::random().lowercased();
    connection.userId = userId;
    connection.appKey = body.value("app_key", "");
    connection.deviceType = body.value("device_type", "");
    connection.createdAt = nowSeconds();
    auto [it, inserted] = connections.emplace(connection.connectionId, std::move(connection));
    return issueTokens(it->second);
  }

  /// Replaces the connection's tokens; the earlier ones stop working.
  json issueTokens(Connection& connection) {
    accessTokens.erase(connection.accessDigest);
    refreshTokens.erase(connection.refreshDigest);
    const std::string access = newToken();
    const std::string refresh = newToken();
    connection.accessDigest = digest(access);
    connection.refreshDigest = digest(refresh);
    connection.accessExpiry = nowSeconds() + kAccessTokenSeconds;
    connection.lastSeen = nowSeconds();
    accessTokens[connection.accessDigest] = connection.connectionId;
    refreshTokens[connection.refreshDigest] = connection.connectionId;
    return {{"access_token", access},
            {"expires_in", kAccessTokenSeconds},
            {"expiry", connection.accessExpiry},
            {"refresh_token", refresh},
            {"token_type", "Bearer"},
            {"user_id", connection.userId}};
  }

  /// The connection of a bearer token, or nullptr when the token is absent, unknown or expired.
  Connection* connectionOfAccessToken(std::string_view token) {
    auto found = accessTokens.find(digest(token));
    if (found == accessTokens.end()) return nullptr;
    auto& connection = connections.at(found->second);
    if (connection.accessExpiry <= nowSeconds()) return nullptr;
    return &connection;
  }

  /// The signed-in connection of a request; refuses as the account client expects.
  Connection& authenticate(const Request& request) {
    auto header = request.header("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (!header || header->compare(0, kBearer.size(), kBearer) != 0) {
      throw AccountError(401, "unauthorized", "A bearer token is required");
    }
    Connection* connection = connectionOfAccessToken(std::string_view(*header).substr(kBearer.size()));
    if (!connection) throw AccountError(401, "unauthorized", "The access token is not valid");
    if (!connection->active) throw AccountError(423, "user_signed_out", "The connection has been revoked");
    if (accounts.at(connection->userId).status == "archived") {
      throw AccountError(410, "user_deleted", "The account has been deleted");
    }
    connection->lastSeen = nowSeconds();
    return *connection;
  }

  /// The account an optional "access_token" of a body names (it must be valid when present).
  Account* accountOfBodyToken(const json& body) {
    auto token = optionalText(body, "access_token");
    if (!token) return nullptr;
    Connection* connection = connectionOfAccessToken(*token);
    if (!connection || !connection->active) throw AccountError(401, "unauthorized", "The access token is not valid");
    return &accounts.at(connection->userId);
  }

  std::string newCode(CodeKind kind, const std::string& userId, const std::string& email) {
    const std::string code = kind == CodeKind::OneTime ? newOneTimeCode() : newToken();
    codes[digest(code)] = Code{kind, userId, email, nowSeconds() + 3600};
    return code;
  }

  /// Sends the mail that carries `code` to `to`, when there is a mailbox.
  void mail(const std::string& to, const char* kind, const std::string& code, std::optional<std::string> link) {
    if (mailbox) mailbox->deliver(SentMail{to, kind, code, std::move(link)});
  }

  /// Takes a code of `kind` (a code works once).
  std::optional<Code> takeCode(CodeKind kind, std::string_view code) {
    auto found = codes.find(digest(code));
    if (found == codes.end() || found->second.kind != kind) return std::nullopt;
    Code taken = found->second;
    codes.erase(found);
    if (taken.expiry <= nowSeconds()) return std::nullopt;
    return taken;
  }

  json stateOf(const Account& account) const {
    json connectionsJson = json::array();
    for (const auto& [id, connection] : connections) {
      if (connection.userId != account.userId) continue;
      connectionsJson.push_back({{"active", connection.active},
                                 {"app_key", connection.appKey},
                                 {"connection_id", connection.connectionId},
                                 {"created_at", connection.createdAt},
                                 {"device_type", connection.deviceType},
                                 {"last_seen", connection.lastSeen},
                                 {"updated_at", connection.lastSeen}});
    }
    json providersJson = json::array();
    for (const auto& provider : account.providers) {
      providersJson.push_back({{"created_at", provider.createdAt},
                               {"provider", provider.provider},
                               {"provider_user_id", provider.providerUserId},
                               {"updated_at", provider.createdAt}});
    }
    json state = {{"connections", connectionsJson},
                  {"providers", providersJson},
                  {"status", account.status},
                  {"user_id", account.userId}};
    if (account.email) state["email"] = {{"email", *account.email}, {"is_verified", account.verified}};
    if (account.status == "pending_deletion") state["deletion_count_down_days"] = 30;
    return state;
  }
};

AccountModule::AccountModule(std::shared_ptr<Mailbox> mailbox) : state_(std::make_shared<State>()) {
  state_->mailbox = std::move(mailbox);
}
AccountModule::~AccountModule() = default;

BearerUserLookup AccountModule::bearerUsers() const {
  return [weak = std::weak_ptr<State>(state_)](std::string_view token) -> std::optional<std::string> {
    auto state = weak.lock();
    if (!state) return std::nullopt;
    std::lock_guard lock(state->mutex);
    const auto* connection = state->connectionOfAccessToken(token);
    if (!connection || !connection->active) return std::nullopt;
    if (state->accounts.at(connection->userId).status == "archived") return std::nullopt;
    return connection->userId;
  };
}

void AccountModule::registerRoutes(Router& router) {
  auto state = state_;
  const std::string p = kPrefix;
  // Every handler runs under the module's lock and turns AccountError into its answer.
  auto guarded = [state](std::function<Response(State&, const Request&)> body) -> Handler {
    return [state, body = std::move(body)](const Request& request) {
      std::lock_guard lock(state->mutex);
      try {
        return body(*state, request);
      } catch (const AccountError& error) {
        return error.answer();
      }
    };
  };
  auto requireIdentity = [](const json& body) {
    requireText(body, "app_key", "body");
    requireText(body, "device_type", "body");
    requireText(body, "installation_id", "body");
    optionalText(body, "device_language");
  };

  router.post(p + "/anonymous/register", guarded([requireIdentity](State& s, const Request& request) {
                const json body = readBody(request, {"app_key", "device_language", "device_type", "installation_id"});
                requireIdentity(body);
                return Response::json(s.signIn(s.newAccount().userId, body));
              }));

  router.post(p + "/mail/register", guarded([requireIdentity](State& s, const Request& request) {
                const json body = readBody(request, {"access_token", "app_key", "device_language", "device_type",
                                                     "email", "installation_id", "password", "redirect"});
                requireIdentity(body);
                const std::string email = requireEmail(body);
                const std::string password = requireText(body, "password", "body");
                optionalText(body, "redirect");
                requirePasswordFormat(password);
                if (s.accountByEmail(email)) {
                  throw AccountError(409, "account_already_exists", "An account already exists with this email");
                }
                // Signing up from an anonymous account keeps its user id.
                State::Account* account = s.accountOfBodyToken(body);
                if (!account || account->email || !account->providers.empty()) account = &s.newAccount();
                account->email = email;
                account->verified = false;
                s.setPassword(*account, password);
                return Response::json(s.signIn(account->userId, body));
              }));

  router.post(p + "/mail/login", guarded([requireIdentity](State& s, const Request& request) {
                const json body = readBody(
                    request, {"app_key", "device_language", "device_type", "email", "installation_id", "password"});
                requireIdentity(body);
                const std::string email = requireText(body, "email", "body", 254);
                const std::string password = requireText(body, "password", "body");
                State::Account* account = s.accountByEmail(email);
                if (!account || !s.checkPassword(*account, password) || account->status == "archived") {
                  throw AccountError(401, "invalid_credentials", "Incorrect email or password");
                }
                return Response::json(s.signIn(account->userId, body));
              }));

  router.post(p + "/mail/confirmation/request", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"app_key", "email", "redirect"});
                optionalText(body, "app_key");
                auto redirect = optionalText(body, "redirect");
                auto email = optionalText(body, "email");
                if (!email || !isEmail(*email))
                  throw AccountError(400, "bad_email_format", "The email address is not valid");
                if (State::Account* account = s.accountByEmail(*email)) {
                  s.mail(*email, "confirmation", s.newCode(State::CodeKind::Confirmation, account->userId, *email),
                         std::move(redirect));
                }
                return empty();
              }));

  router.get(p + "/mail/confirmation/submit", guarded([](State& s, const Request& request) {
               std::optional<std::string> code;
               for (const auto& [name, value] : request.query) {
                 if (name == "code") code = value;
               }
               if (!code || code->empty()) throw HttpError(400, "the query needs \"code\"");
               auto taken = s.takeCode(State::CodeKind::Confirmation, *code);
               if (!taken) throw AccountError(404, "invalid_code", "Invalid code (not found, expired or already used)");
               if (auto found = s.accounts.find(taken->userId); found != s.accounts.end())
                 found->second.verified = true;
               return empty();
             }));

  router.post(p + "/mail/reset-password/request", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"app_key", "email", "redirect"});
                requireText(body, "app_key", "body");
                auto redirect = optionalText(body, "redirect");
                const std::string email = requireEmail(body);
                State::Account* account = s.accountByEmail(email);
                if (!account) throw AccountError(404, "user_not_found", "Unknown email");
                s.mail(email, "password_reset", s.newCode(State::CodeKind::PasswordReset, account->userId, email),
                       std::move(redirect));
                return empty();
              }));

  router.post(p + "/mail/reset-password/submit", guarded([requireIdentity](State& s, const Request& request) {
                const json body = readBody(
                    request, {"app_key", "code", "device_language", "device_type", "installation_id", "password"});
                requireIdentity(body);
                const std::string code = requireText(body, "code", "body");
                const std::string password = requireText(body, "password", "body");
                requirePasswordFormat(password);
                auto taken = s.takeCode(State::CodeKind::PasswordReset, code);
                if (!taken)
                  throw AccountError(404, "invalid_code", "Invalid code (not found, expired or already used)");
                State::Account& account = s.accounts.at(taken->userId);
                s.setPassword(account, password);
                return Response::json(s.signIn(account.userId, body));
              }));

  router.put(p + "/mail/password", guarded([requireIdentity](State& s, const Request& request) {
               State::Connection& connection = s.authenticate(request);
               const json body = readBody(request, {"app_key", "device_language", "device_type", "installation_id",
                                                    "old_password", "password"});
               requireIdentity(body);
               const std::string oldPassword = requireText(body, "old_password", "body");
               const std::string password = requireText(body, "password", "body");
               State::Account& account = s.accounts.at(connection.userId);
               if (!account.email) throw AccountError(401, "access_forbidden", "The account has no mail credential");
               if (!s.checkPassword(account, oldPassword)) {
                 throw AccountError(401, "invalid_credentials", "Incorrect email or password");
               }
               requirePasswordFormat(password);
               s.setPassword(account, password);
               return empty();
             }));

  router.post(p + "/mail/magic-link/request", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"app_key", "destination_url", "email"});
                requireText(body, "app_key", "body");
                const std::string destination = requireText(body, "destination_url", "body", 2048);
                const std::string email = requireEmail(body);
                State::Account* account = s.accountByEmail(email);
                if (!account) {
                  account = &s.newAccount();
                  account->email = email;
                }
                s.mail(email, "magic_link", s.newCode(State::CodeKind::MagicLink, account->userId, email), destination);
                return empty();
              }));

  router.post(p + "/mail/one-time-code/request", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"app_key", "email"});
                requireText(body, "app_key", "body");
                const std::string email = requireEmail(body);
                State::Account* account = s.accountByEmail(email);
                s.mail(email, "one_time_code",
                       s.newCode(State::CodeKind::OneTime, account ? account->userId : std::string(), email), std::nullopt);
                return empty();
              }));

  router.post(p + "/mail/one-time-code/submit", guarded([requireIdentity](State& s, const Request& request) {
                const json body = readBody(
                    request, {"app_key", "code", "device_language", "device_type", "email", "installation_id"});
                requireIdentity(body);
                const std::string email = requireEmail(body);
                const std::string code = requireText(body, "code", "body");
                auto taken = s.takeCode(State::CodeKind::OneTime, code);
                if (!taken || taken->email != email) {
                  throw AccountError(404, "invalid_code", "Invalid code (not found, expired or already used)");
                }
                State::Account* account = s.accountByEmail(email);
                if (!account) {
                  account = &s.newAccount();
                  account->email = email;
                }
                account->verified = true;  // the code reached the mailbox
                return Response::json(s.signIn(account->userId, body));
              }));

  router.post(
      p + "/connection-code/submit", guarded([requireIdentity](State& s, const Request& request) {
        const json body = readBody(request, {"app_key", "code", "device_language", "device_type", "installation_id"});
        requireIdentity(body);
        const std::string code = requireText(body, "code", "body");
        auto taken = s.takeCode(State::CodeKind::Connection, code);
        if (!taken) taken = s.takeCode(State::CodeKind::MagicLink, code);
        if (!taken) throw AccountError(404, "invalid_code", "Invalid code (not found, expired or already used)");
        return Response::json(s.signIn(taken->userId, body));
      }));

  router.post(
      p + "/cross-auth/connect", guarded([requireIdentity](State&, const Request& request) {
        const json body =
            readBody(request, {"app_key", "device_language", "device_type", "installation_id", "partner_token"});
        requireIdentity(body);
        optionalText(body, "partner_token");
        // No partner app is configured for the local services.
        return AccountError(501, "cross_auth_not_supported", "Sign-in with cross auth is not supported").answer();
      }));

  auto unsupportedRedirect = [](State&, const Request&) -> Response {
    throw AccountError(501, "unsupported_provider", "Redirect sign-in is not available on the local services");
  };
  router.get(p + "/provider/:provider/redirect", guarded(unsupportedRedirect));
  router.get(p + "/provider/:provider/code", guarded(unsupportedRedirect));
  router.post(p + "/provider/apple/code", guarded(unsupportedRedirect));

  router.post(p + "/provider/:provider/token", guarded([requireIdentity](State& s, const Request& request) {
                const std::string& provider = request.param("provider");
                if (provider != "google" && provider != "apple" && provider != "facebook") {
                  throw AccountError(501, "unsupported_provider", "Unsupported provider");
                }
                const json body = readBody(request, {"access_token", "app_key", "device_language", "device_type",
                                                     "installation_id", "provider_token"});
                requireIdentity(body);
                const std::string providerToken = requireText(body, "provider_token", "body", 16 * 1024);
                // The identity a provider token stands for: the same text, the same user.
                const std::string providerUserId = digest(provider + ":" + providerToken).substr(0, 24);
                State::Account* current = s.accountOfBodyToken(body);
                State::Account* owner = nullptr;
                for (auto& [id, account] : s.accounts) {
                  for (const auto& link : account.providers) {
                    if (link.provider == provider && link.providerUserId == providerUserId) owner = &account;
                  }
                }
                if (owner) {
                  const bool currentIsAnonymous = current && !current->email && current->providers.empty();
                  if (current && current != owner && !currentIsAnonymous) {
                    const std::string code = s.newCode(State::CodeKind::Connection, owner->userId, "");
                    return Response::json({{"conflict", true}, {"connection_code", code}});
                  }
                  return Response::json(s.signIn(owner->userId, body));
                }
                State::Account& account = current ? *current : s.newAccount();
                account.providers.push_back({provider, providerUserId, nowSeconds()});
                json answer = s.signIn(account.userId, body);
                answer["conflict"] = false;
                return Response::json(answer);
              }));

  router.post(p + "/token/refresh", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"refresh_token"});
                const std::string token = requireText(body, "refresh_token", "body");
                auto found = s.refreshTokens.find(digest(token));
                if (found == s.refreshTokens.end())
                  throw AccountError(404, "invalid_refresh_token", "Invalid refresh token");
                State::Connection& connection = s.connections.at(found->second);
                if (!connection.active) throw AccountError(423, "user_signed_out", "The connection has been revoked");
                if (s.accounts.at(connection.userId).status == "archived") {
                  throw AccountError(410, "user_deleted", "The account has been deleted");
                }
                return Response::json(s.issueTokens(connection));
              }));

  router.post(p + "/invalidate-token", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"token"});
                if (auto token = optionalText(body, "token")) {
                  const std::string d = digest(*token);
                  for (auto* tokens : {&s.accessTokens, &s.refreshTokens}) {
                    if (auto found = tokens->find(d); found != tokens->end()) {
                      s.connections.at(found->second).active = false;
                    }
                  }
                }
                return empty();
              }));

  router.post(p + "/migrate", guarded([](State& s, const Request& request) {
                const json body = readBody(request, {"refresh_token"});
                const std::string earlier = requireText(body, "refresh_token", "body", 16 * 1024);
                auto [it, inserted] = s.migratedTokens.try_emplace(digest(earlier));
                if (inserted) it->second = s.newAccount().userId;
                return Response::json(s.signIn(it->second, body));
              }));

  router.post(p + "/migrate-task", guarded([](State& s, const Request& request) {
                s.authenticate(request);
                const json body = readBody(request, {"user_id", "user_instance_id"});
                optionalText(body, "user_id");
                optionalText(body, "user_instance_id");
                return empty();
              }));

  router.get(p + "/state", guarded([](State& s, const Request& request) {
               State::Connection& connection = s.authenticate(request);
               return Response::json(s.stateOf(s.accounts.at(connection.userId)));
             }));

  router.post(p + "/logout", guarded([](State& s, const Request& request) {
                State::Connection& connection = s.authenticate(request);
                connection.active = false;
                return empty();
              }));

  router.del(p + "/delete", guarded([](State& s, const Request& request) {
               State::Connection& connection = s.authenticate(request);
               s.accounts.at(connection.userId).status = "pending_deletion";
               return empty();
             }));

  router.post(p + "/push-token", guarded([](State& s, const Request& request) {
                State::Connection& connection = s.authenticate(request);
                const json body = readBody(request, {"push_token"});
                connection.pushToken = requireText(body, "push_token", "body", 4096);
                connection.pushTokenCreatedAt = nowSeconds();
                return empty();
              }));

  router.get(p + "/push-token/app-key/:appKey/user-id/:userID", guarded([](State& s, const Request& request) {
               State::Connection& connection = s.authenticate(request);
               if (request.param("userID") != connection.userId) {
                 throw AccountError(403, "access_forbidden", "Push tokens of another user");
               }
               json list = json::array();
               for (const auto& [id, other] : s.connections) {
                 if (other.userId == connection.userId && other.appKey == request.param("appKey") && other.pushToken) {
                   list.push_back({{"connection_id", other.connectionId},
                                   {"created_at", other.pushTokenCreatedAt},
                                   {"push_token", *other.pushToken}});
                 }
               }
               return Response::json(list);
             }));
}

}  // namespace dotwell::services
