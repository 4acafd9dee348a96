#include <Services/AccountModule.h>

#include <Services/Mailbox.h>
#include <Services/ServicesLog.h>
#include <Services/StateStore.h>
#include <Services/Throttle.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Sha256.h>
#include <Platform/Core/Uuid.h>

#include <Services/JsonInput.h>

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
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

AccountError throttled(std::int64_t seconds) {
  return AccountError(429, "too_many_requests",
                      "Too many attempts: try again in " + std::to_string(seconds) + " seconds");
}

/// The key of the keyed code digests: random for each run and never written anywhere, so that
/// someone who reads the state folder cannot try the million one-time codes against a row. A code
/// mailed before a restart then no longer works (codes last an hour; the user asks for a new one),
/// while its wrong attempts still count. The key file earlier runs kept beside the codes goes.
std::string codeKeyOf(StateStore* store) {
  if (store) {
    std::error_code ignored;
    std::filesystem::remove(store->folder() / "account_code_key", ignored);
  }
  std::string key(crypto_generichash_KEYBYTES, '\0');
  randombytes_buf(key.data(), key.size());
  return key;
}

AccountError invalidCode() {
  return AccountError(404, "invalid_code", "Invalid code (not found, expired or already used)");
}

/// The status the account client reads as an invalid code, with a kind and message that say why.
AccountError spentCode() {
  return AccountError(404, "too_many_attempts", "Too many wrong attempts: this code is spent, request a new one");
}

/// The subject of a sign-in stand-in's token "local.<provider>.<subject>" sent to `provider`, or
/// nullopt for a token of another form; throws 422 for such a token of another provider or a
/// malformed subject.
std::optional<std::string> localProviderSubject(const std::string& provider, std::string_view token) {
  constexpr std::string_view kLocal = "local.";
  if (token.substr(0, kLocal.size()) != kLocal) return std::nullopt;
  // A nonce claim ("~<nonce>") belongs to the request, not to the identity.
  if (const auto mark = token.find('~'); mark != std::string_view::npos) token = token.substr(0, mark);
  const std::string_view rest = token.substr(kLocal.size());
  const auto dot = rest.find('.');
  const std::string_view subject = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  const bool subjectIsWellFormed = !subject.empty() && subject.size() <= 128 &&
                                   std::all_of(subject.begin(), subject.end(), [](char c) {
                                     return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' ||
                                            c == '-';
                                   });
  if (dot == std::string_view::npos || rest.substr(0, dot) != provider || !subjectIsWellFormed) {
    throw AccountError(422, "invalid_id_token", "The identity token is not one of this provider");
  }
  return std::string(subject);
}

using Lock = std::unique_lock<std::mutex>;

/// Lets go of the account lock for the slow work of a scope (a password hash) and takes it back.
class Unlocked {
 public:
  explicit Unlocked(Lock& lock) : lock_(lock) { lock_.unlock(); }
  ~Unlocked() { lock_.lock(); }
  Unlocked(const Unlocked&) = delete;
  Unlocked& operator=(const Unlocked&) = delete;

 private:
  Lock& lock_;
};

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
    std::string passwordHash;  // Argon2id (crypto_pwhash_str); empty: none or a legacy one
    std::string passwordSalt;  // legacy salted SHA-256 of earlier folders, replaced at the next sign-in
    std::string passwordDigest;
    std::vector<Provider> providers;
    std::vector<std::string> partnerIdentities;  // digests of the partner tokens that sign it in

    /// Nothing but its tokens signs it in.
    bool isAnonymous() const { return providers.empty() && !email && partnerIdentities.empty(); }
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
    int wrongAttempts = 0;
    /// Spent by too many wrong attempts: kept until it expires, so its late use is told why.
    bool spent = false;
    /// The client that asked for it (see requesterOf), the only one it works from; empty: any.
    std::string requester;
  };

  std::mutex mutex;
  std::string codeKey;  // of the keyed code digests
  // Guessing is slow whatever the connections, and nobody who knows only an address can keep its
  // owner out. A client is a network address with the installation (or, for a request that names
  // none, the app key) it names, since every local app shares one network address.
  //
  // Wrong passwords: each client may try an address 5 times, then waits 1 s doubling up to 5 min.
  // Past 30 wrong ones of an address, its clients that have failed there already wait too (10 s
  // doubling up to 5 min), but never the clients its owner signed in from with the password, and
  // never a client's first tries (kFirstTries): those are counted for the address per network
  // address (10 an hour, then 1 min doubling up to 5 min), so one network address cannot make
  // itself new clients to guess with, and a stranger's failures never use up what the owner's new
  // phone, elsewhere, has.
  Throttle loginsPerClient{{.free = 5, .base = 1, .cap = 300, .window = 3600}};
  Throttle loginsPerAddress{{.free = 30, .base = 10, .cap = 300, .window = 3600}};
  Throttle firstLoginsPerNetwork{{.free = 10, .base = 60, .cap = 300, .window = 3600}};
  static constexpr int kFirstTries = 3;
  // Code requests: 3 an hour of an address from one client (then 1 min doubling up to 5 min), 10 of
  // an address from one network address, 30 from one client; a code works only from the client
  // that asked for it, so wrong codes from any other neither spend it nor hold its requester.
  Throttle codeRequestsPerAddress{{.free = 3, .base = 60, .cap = 300, .window = 3600}};
  Throttle codeRequestsPerNetwork{{.free = 10, .base = 60, .cap = 300, .window = 3600}};
  Throttle codeRequestsPerClient{{.free = 30, .base = 1, .cap = 300, .window = 3600}};
  Throttle wrongCodesPerAddress{{.free = 10, .base = 1, .cap = 300, .window = 3600}};
  Throttle wrongCodesPerClient{{.free = 50, .base = 1, .cap = 300, .window = 3600}};
  // Wrong old passwords of a password change, per account.
  Throttle passwordChangesPerAccount{{.free = 5, .base = 1, .cap = 300, .window = 3600}};
  // New accounts per client (anonymous, mail, migrated), and per network address.
  Throttle signUpsPerClient{{.free = 50, .base = 1, .cap = 300, .window = 3600}};
  Throttle signUpsPerNetwork{{.free = 10000, .base = 1, .cap = 300, .window = 3600}};
  /// The clients each account's owner signed in from with the password (this run only; a few each).
  std::map<std::string, std::set<std::string>> ownersClients;
  static constexpr std::size_t kOwnersClientsKept = 16;
  std::map<std::string, Account> accounts;            // by user id
  std::map<std::string, Connection> connections;      // by connection id
  std::map<std::string, std::string> accessTokens;    // digest -> connection id
  std::map<std::string, std::string> refreshTokens;   // digest -> connection id
  std::map<std::string, Code> codes;                  // digest -> code
  std::shared_ptr<Mailbox> mailbox;                   // where the mails go; none: nowhere
  std::map<std::string, std::string> migratedTokens;  // digest of an earlier refresh token -> user id
  // What calls look accounts up by, so that no call walks every account or connection.
  std::map<std::string, std::string> usersByEmail;
  std::map<std::string, std::string> usersByProvider;  // "<provider>\n<provider user id>"
  std::map<std::string, std::string> usersByPartner;   // digest of a partner token
  std::map<std::string, std::set<std::string>> connectionsByUser;
  /// Password checks in flight, by address: one at a time per address, so that the limits count
  /// every guess even though the hash runs outside the lock.
  std::set<std::string> verifying;
  std::condition_variable verified;
  /// Holds the address `email` for one password check (waiting, lock released, for one in flight).
  struct CheckingAddress {
    CheckingAddress(State& state, Lock& lock, std::string email) : state_(state), email_(std::move(email)) {
      state_.verified.wait(lock, [&] { return state_.verifying.count(email_) == 0; });
      state_.verifying.insert(email_);
    }
    ~CheckingAddress() {
      state_.verifying.erase(email_);
      state_.verified.notify_all();
    }
    CheckingAddress(const CheckingAddress&) = delete;
    CheckingAddress& operator=(const CheckingAddress&) = delete;

   private:
    State& state_;
    std::string email_;
  };
  StateStore* store = nullptr;              // where the accounts are kept; none: memory only
  bool persist = false;                     // false when the kept file could not be read
  UnsharedPicturesLookup unsharedPictures;  // none: every move to another account asks

  /// The partner tokens of the partners file (by digest) and the account each names, if any.
  /// Empty without a state folder or a file. Throws AccountError 500 for a file not of that form.
  std::map<std::string, std::optional<std::string>> partnerTokens() const {
    std::map<std::string, std::optional<std::string>> tokens;
    if (!store) return tokens;
    std::optional<json> file;
    try {
      file = store->read(AccountModule::kPartnersFile);
    } catch (const std::exception& error) {
      throw AccountError(500, "internal_error", error.what());
    }
    if (!file) return tokens;
    const std::string name = AccountModule::kPartnersFile;
    auto list = file->is_object() ? file->find("partner_tokens") : file->end();
    if (!file->is_object() || list == file->end() || !list->is_array()) {
      throw AccountError(500, "internal_error", name + " must hold {\"partner_tokens\": [...]}");
    }
    for (const auto& entry : *list) {
      auto text = entry.is_object() ? entry.find("token") : entry.end();
      auto hashed = entry.is_object() ? entry.find("token_sha256") : entry.end();
      std::optional<std::string> key;
      if (entry.is_object() && text != entry.end() && text->is_string() &&
          !text->get_ref<const std::string&>().empty()) {
        key = digest(text->get<std::string>());
      } else if (entry.is_object() && hashed != entry.end() && hashed->is_string()) {
        key = hashed->get<std::string>();
      }
      if (!key) throw AccountError(500, "internal_error", name + ": each entry needs \"token\" or \"token_sha256\"");
      auto user = entry.find("user_id");
      tokens[*key] = user != entry.end() && user->is_string() ? std::optional(user->get<std::string>()) : std::nullopt;
    }
    return tokens;
  }

  Account& newAccount() {
    Account account;
    account.userId = platform::Uuid::random().lowercased();
    auto [it, inserted] = accounts.emplace(account.userId, std::move(account));
    touch(it->second);
    return it->second;
  }

  static Account* lookUp(std::map<std::string, Account>& accounts, const std::map<std::string, std::string>& index,
                         const std::string& key) {
    auto found = index.find(key);
    if (found == index.end()) return nullptr;
    auto account = accounts.find(found->second);
    return account == accounts.end() ? nullptr : &account->second;
  }

  // An index entry for `key`; should two accounts claim one (never made so), the smaller id wins.
  static void indexUser(std::map<std::string, std::string>& index, const std::string& key, const std::string& userId) {
    auto [it, inserted] = index.try_emplace(key, userId);
    if (!inserted && userId < it->second) it->second = userId;
  }

  Account* accountByEmail(const std::string& email) { return lookUp(accounts, usersByEmail, email); }
  Account* accountOfProvider(const std::string& provider, const std::string& providerUserId) {
    return lookUp(accounts, usersByProvider, provider + '\n' + providerUserId);
  }
  Account* accountOfPartner(const std::string& identity) { return lookUp(accounts, usersByPartner, identity); }

  void setEmail(Account& account, const std::string& email) {
    if (account.email) usersByEmail.erase(*account.email);
    account.email = email;
    indexUser(usersByEmail, email, account.userId);
    touch(account);
  }
  void linkProvider(Account& account, Provider provider) {
    indexUser(usersByProvider, provider.provider + '\n' + provider.providerUserId, account.userId);
    account.providers.push_back(std::move(provider));
    touch(account);
  }
  void linkPartner(Account& account, const std::string& identity) {
    auto& ids = account.partnerIdentities;
    if (std::find(ids.begin(), ids.end(), identity) == ids.end()) ids.push_back(identity);
    indexUser(usersByPartner, identity, account.userId);
    touch(account);
  }
  void indexAccount(const Account& account) {
    if (account.email) indexUser(usersByEmail, *account.email, account.userId);
    for (const auto& provider : account.providers)
      indexUser(usersByProvider, provider.provider + '\n' + provider.providerUserId, account.userId);
    for (const auto& identity : account.partnerIdentities) indexUser(usersByPartner, identity, account.userId);
  }

  /// Drops every way of signing in to `user`'s account and keeps that at once; a change that
  /// cannot be kept is rolled back and its StateError thrown, so the deletion is not answered as
  /// done. Without its identities nobody can sign in to the account again: the next sign-in with
  /// the same provider, partner token or address is a new account, not a way back to deleted data.
  void forgetIdentities(const std::string& user) {
    auto found = accounts.find(user);
    if (found == accounts.end()) return;
    Account& account = found->second;
    const auto unindex = [&user](std::map<std::string, std::string>& index, const std::string& key) {
      if (const auto at = index.find(key); at != index.end() && at->second == user) index.erase(at);
    };
    if (account.email) unindex(usersByEmail, *account.email);
    for (const auto& provider : account.providers)
      unindex(usersByProvider, provider.provider + '\n' + provider.providerUserId);
    for (const auto& identity : account.partnerIdentities) unindex(usersByPartner, identity);
    account.providers.clear();
    account.partnerIdentities.clear();
    account.email.reset();
    account.verified = false;
    account.passwordHash.clear();
    account.passwordSalt.clear();
    account.passwordDigest.clear();
    account.status = "pending_deletion";
    touch(account);
    for (auto code = codes.begin(); code != codes.end();) {
      if (code->second.userId != user) {
        ++code;
        continue;
      }
      touched.insert(codeMember(code->first));
      code = codes.erase(code);
    }
    save();
  }

  static std::string legacyDigestOf(const std::string& salt, const std::string& password) {
    return digest(salt + ":" + password);
  }

  // Argon2id at OWASP's smallest recommended cost (19 MiB, 2 passes): slow enough that a stolen
  // folder does not give its passwords away, quick enough for the sign-ups of a test run.
  static constexpr unsigned long long kPasswordOps = 2;
  static constexpr std::size_t kPasswordMemory = 19 * 1024 * 1024;

  // The hashes are slow on purpose: they run outside the lock (see Unlocked), never beside the
  // calls of other users.

  /// The Argon2id hash of `password`.
  static std::string hashPassword(const std::string& password) {
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), kPasswordOps, kPasswordMemory) != 0) {
      throw AccountError(500, "internal_error", "the password could not be hashed");
    }
    return hash;
  }

  /// An account's password credential, copied so that it can be checked outside the lock.
  struct Credential {
    std::string hash;
    std::string salt;
    std::string digest;
    bool operator==(const Credential&) const = default;
  };
  static Credential credentialOf(const Account& account) {
    return {account.passwordHash, account.passwordSalt, account.passwordDigest};
  }
  /// A credential no password matches (the hash of random bytes), made once per process, that a
  /// login of an unknown address is checked against.
  static const Credential& dummyCredential() {
    static const Credential dummy = [] {
      std::string secret(32, '\0');
      randombytes_buf(secret.data(), secret.size());
      return Credential{hashPassword(platform::hex(std::span<const unsigned char>(
                            reinterpret_cast<const unsigned char*>(secret.data()), secret.size()))),
                        "", ""};
    }();
    return dummy;
  }

  void setPasswordHash(Account& account, std::string hash) {
    account.passwordHash = std::move(hash);
    account.passwordSalt.clear();
    account.passwordDigest.clear();
    touch(account);
  }

  /// Whether `password` is the credential's. An earlier folder's digest that matches yields, in
  /// `upgraded`, the slow hash it moves to.
  static bool verifyPassword(const Credential& credential, const std::string& password,
                             std::optional<std::string>& upgraded) {
    if (!credential.hash.empty()) {
      return crypto_pwhash_str_verify(credential.hash.c_str(), password.data(), password.size()) == 0;
    }
    if (credential.digest.empty()) return false;
    const std::string expected = legacyDigestOf(credential.salt, password);
    if (sodium_memcmp(expected.data(), credential.digest.data(), std::min(expected.size(), credential.digest.size())) !=
            0 ||
        expected.size() != credential.digest.size()) {
      return false;
    }
    upgraded = hashPassword(password);
    return true;
  }

  /// Who sends a request, for the limits: its network address and the installation its body
  /// names, or, for a body that names none (the mail requests), its app key.
  static std::string clientOf(const Request& request, const json& body) {
    std::string client = request.remoteAddress;
    if (const auto id = body.find("installation_id"); id != body.end() && id->is_string()) {
      client += "\ni:" + id->get<std::string>();
    } else if (const auto app = body.find("app_key"); app != body.end() && app->is_string()) {
      client += "\na:" + app->get<std::string>();
    }
    return client;
  }

  /// The client a code is bound to: the network address and app key of the request that asked for
  /// it, which the app's submission of it names as well.
  static std::string requesterOf(const Request& request, const json& body) {
    const auto app = body.find("app_key");
    return request.remoteAddress + '\n' + (app != body.end() && app->is_string() ? app->get<std::string>() : "");
  }

  /// Refuses with 429 while `key` of `throttle` must wait.
  static void requireUnthrottled(const Throttle& throttle, const std::string& key) {
    if (const auto wait = throttle.waitFor(key, nowSeconds()); wait > 0) throw throttled(wait);
  }

  /// Counts a code request for `email` from the requesting client; refuses past the limits. The
  /// limits have their own lock: the account lock is let go of meanwhile.
  void countCodeRequest(Lock& lock, const std::string& email, const Request& request, const json& body) {
    const std::string client = clientOf(request, body);
    const std::string fromClient = email + '\n' + client;
    const std::string fromNetwork = email + '\n' + request.remoteAddress;
    Unlocked unlocked(lock);
    requireUnthrottled(codeRequestsPerAddress, fromClient);
    requireUnthrottled(codeRequestsPerNetwork, fromNetwork);
    requireUnthrottled(codeRequestsPerClient, client);
    codeRequestsPerAddress.count(fromClient, nowSeconds());
    codeRequestsPerNetwork.count(fromNetwork, nowSeconds());
    codeRequestsPerClient.count(client, nowSeconds());
  }

  /// Counts a new account made for a client; refuses past the limits (the account lock let go of).
  void countSignUp(Lock& lock, const Request& request, const json& body) {
    const std::string client = clientOf(request, body);
    Unlocked unlocked(lock);
    requireUnthrottled(signUpsPerClient, client);
    requireUnthrottled(signUpsPerNetwork, request.remoteAddress);
    signUpsPerClient.count(client, nowSeconds());
    signUpsPerNetwork.count(request.remoteAddress, nowSeconds());
  }

  /// The stored form of a code: keyed, and bound to the address it was mailed to when the
  /// submission names one, so another address's equal code is another entry.
  std::string codeDigest(std::string_view code, std::string_view boundTo) const {
    const std::string message = std::string(boundTo) + '\n' + std::string(code);
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                       reinterpret_cast<const unsigned char*>(codeKey.data()), codeKey.size());
    return platform::hex(std::span<const unsigned char>(out, sizeof out));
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
    connectionsByUser[userId].insert(it->second.connectionId);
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
    touch(connection);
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
    touch(*connection);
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

  /// A new code of `kind`, spent only from `requester` (empty: from anyone).
  std::string newCode(CodeKind kind, const std::string& userId, const std::string& email,
                      const std::string& requester) {
    const std::string code = kind == CodeKind::OneTime ? newOneTimeCode() : newToken();
    const std::string key = codeDigest(code, kind == CodeKind::OneTime ? email : std::string());
    codes[key] = Code{kind, userId, email, nowSeconds() + 3600, 0, false, requester};
    touched.insert(codeMember(key));
    return code;
  }

  /// Mails the call has written, sent once what they carry is kept (a code whose digest is lost
  /// must not reach anyone's mailbox).
  std::vector<SentMail> outgoingMails;

  /// Sends the mail that carries `code` to `to` once the call is kept, when there is a mailbox.
  void mail(const std::string& to, const char* kind, const std::string& code, std::optional<std::string> link) {
    if (mailbox) outgoingMails.push_back(SentMail{to, kind, code, std::move(link)});
  }

  /// Takes a code of one of `kinds` meant for `aimedAt` and asked for by `requester` (a code works
  /// once, and only from the client that asked for it); throws 404 for a wrong, expired, used or
  /// spent one. A wrong code counts against every live code of those kinds that `aimedAt` accepts
  /// and `requester` asked for, and spends those that reach the limit: someone else's wrong codes
  /// never spend the owner's.
  Code takeCode(Lock& lock, std::initializer_list<CodeKind> kinds, std::string_view text,
                const std::function<bool(const Code&)>& aimedAt, const std::string& client,
                const std::string& requester, const std::string& boundTo = {}) {
    // Wrong codes are counted per client (see clientOf) and per address from the requesting client:
    // past the limits every submission from there waits, right or wrong. The limits have their own
    // lock: the account lock is let go of while they are asked.
    const std::string addressFromClient = boundTo + '\n' + requester;
    {
      Unlocked unlocked(lock);
      requireUnthrottled(wrongCodesPerClient, client);
      if (!boundTo.empty()) requireUnthrottled(wrongCodesPerAddress, addressFromClient);
    }
    auto ofKinds = [&](const Code& code) { return std::find(kinds.begin(), kinds.end(), code.kind) != kinds.end(); };
    auto fromRequester = [&](const Code& code) { return code.requester.empty() || code.requester == requester; };
    auto found = codes.find(codeDigest(text, boundTo));
    if (found != codes.end() && ofKinds(found->second) && aimedAt(found->second) && fromRequester(found->second)) {
      Code taken = found->second;
      touched.insert(codeMember(found->first));
      codes.erase(found);
      if (taken.spent) throw spentCode();
      if (taken.expiry <= nowSeconds()) throw invalidCode();
      if (!boundTo.empty()) wrongCodesPerAddress.clear(addressFromClient);
      return taken;
    }
    {
      Unlocked unlocked(lock);
      wrongCodesPerClient.count(client, nowSeconds());
      if (!boundTo.empty()) wrongCodesPerAddress.count(addressFromClient, nowSeconds());
    }
    bool spentNow = false;
    for (auto& [key, code] : codes) {
      if (code.spent || !ofKinds(code) || !aimedAt(code) || !fromRequester(code)) continue;
      touched.insert(codeMember(key));
      if (++code.wrongAttempts >= kMaxWrongCodeAttempts) {
        code.spent = true;
        spentNow = true;
      }
    }
    if (spentNow) throw spentCode();
    throw invalidCode();
  }

  static json codeKindText(CodeKind kind) { return static_cast<int>(kind); }

  /// Keeps the members that changed since the last save, in one transaction, then sends the
  /// call's mails. When that cannot be kept, memory goes back to what the store holds (push tokens
  /// aside, which live in memory only), the mails are dropped and the StateError is thrown: a
  /// change is never answered as done, nor its tokens honoured, unless it outlives a restart.
  void save() {
    std::vector<SentMail> mails = std::exchange(outgoingMails, {});
    keep();
    for (auto& sent : mails) mailbox->deliver(std::move(sent));
  }

  void keep() {
    if (!store || !persist) {
      touched.clear();
      return;
    }
    dropExpiredCodes();
    try {
      writeChanges(changesOf(earlierFormLeft ? everyMember() : touched));
    } catch (const StateError& error) {
      servicesLog().error("account: the accounts could not be kept, the call is refused: {}", error.what());
      rollBack();
      throw;
    }
  }

  // Kept things are members of their own, named by kind and id: a call writes the rows of what it
  // touched and no other.
  static std::string accountMember(const std::string& userId) { return "account/" + userId; }
  static std::string connectionMember(const std::string& connectionId) { return "connection/" + connectionId; }
  static std::string codeMember(const std::string& digest) { return "code/" + digest; }
  static std::string migratedMember(const std::string& digest) { return "migrated/" + digest; }
  /// Where earlier folders kept every migrated token in one member; moved to a member each.
  static constexpr const char* kMigratedTokensMember = "migrated_tokens";

  /// The members the current call may have changed, kept (or removed) when it ends.
  std::set<std::string> touched;
  void touch(const Account& account) { touched.insert(accountMember(account.userId)); }
  void touch(const Connection& connection) { touched.insert(connectionMember(connection.connectionId)); }
  /// The members as last kept (what the store holds), so a touched member that did not change
  /// writes nothing.
  std::map<std::string, json> saved;
  /// An earlier folder's form read at start and not yet moved: the next keep writes every member.
  bool earlierFormLeft = false;

  void dropExpiredCodes() {
    const std::int64_t now = nowSeconds();
    for (auto it = codes.begin(); it != codes.end();) {
      if (it->second.expiry > now) {
        ++it;
        continue;
      }
      touched.insert(codeMember(it->first));
      it = codes.erase(it);
    }
  }

  /// The changes, against what is kept, of the members `keys`.
  std::vector<std::pair<std::string, std::optional<json>>> changesOf(const std::set<std::string>& keys) const {
    std::vector<std::pair<std::string, std::optional<json>>> changes;
    for (const auto& key : keys) {
      std::optional<json> value = memberOf(key);
      const auto before = saved.find(key);
      if (value ? before != saved.end() && before->second == *value : before == saved.end()) continue;
      changes.emplace_back(key, std::move(value));
    }
    return changes;
  }

  /// Every member memory or the store holds: what moving an earlier folder's form writes.
  std::set<std::string> everyMember() const {
    std::set<std::string> keys;
    for (const auto& [key, value] : saved) keys.insert(key);
    for (const auto& [id, account] : accounts) keys.insert(accountMember(id));
    for (const auto& [id, connection] : connections) keys.insert(connectionMember(id));
    for (const auto& [key, code] : codes) keys.insert(codeMember(key));
    for (const auto& [key, user] : migratedTokens) keys.insert(migratedMember(key));
    return keys;
  }

  /// Writes `changes` in one transaction; on success what is kept is what memory holds.
  void writeChanges(const std::vector<std::pair<std::string, std::optional<json>>>& changes) {
    touched.clear();
    store->writeMembers(AccountModule::kEntitiesFile, changes);
    earlierFormLeft = false;
    for (const auto& [key, value] : changes) {
      if (value) {
        saved[key] = *value;
      } else {
        saved.erase(key);
      }
    }
  }

  /// Forgets what memory holds beyond the store: reads the kept accounts again.
  void rollBack() {
    std::map<std::string, std::pair<std::string, std::int64_t>> pushTokens;
    for (const auto& [id, connection] : connections) {
      if (connection.pushToken) pushTokens[id] = {*connection.pushToken, connection.pushTokenCreatedAt};
    }
    forget();
    load();
    for (auto& [id, pushed] : pushTokens) {
      if (auto found = connections.find(id); found != connections.end()) {
        found->second.pushToken = std::move(pushed.first);
        found->second.pushTokenCreatedAt = pushed.second;
      }
    }
  }

  void forget() {
    accounts.clear();
    connections.clear();
    accessTokens.clear();
    refreshTokens.clear();
    codes.clear();
    migratedTokens.clear();
    usersByEmail.clear();
    usersByProvider.clear();
    usersByPartner.clear();
    connectionsByUser.clear();
    saved.clear();
    touched.clear();
  }

  // The members back in the shape restore() reads (accounts before the connections naming them).
  static json snapshotOf(const json& members) {
    json snapshot = {{"accounts", json::array()},
                     {"connections", json::array()},
                     {"codes", json::array()},
                     {"migrated_tokens", json::object()}};
    for (const auto& [key, value] : members.items()) {
      if (key == kMigratedTokensMember) {
        for (const auto& [token, user] : value.items()) snapshot["migrated_tokens"][token] = user;
      } else if (key.starts_with("migrated/")) {
        snapshot["migrated_tokens"][key.substr(9)] = value;
      } else if (key.starts_with("account/")) {
        snapshot["accounts"].push_back(value);
      } else if (key.starts_with("connection/")) {
        snapshot["connections"].push_back(value);
      } else if (key.starts_with("code/")) {
        snapshot["codes"].push_back(value);
      } else {
        throw std::runtime_error("an unknown member " + key);
      }
    }
    return snapshot;
  }

  /// The kept form of the member `key` as memory holds it; nullopt when memory holds none (it is
  /// gone). Push tokens stay in memory.
  std::optional<json> memberOf(const std::string& key) const {
    auto idAfter = [&](std::string_view prefix) -> std::optional<std::string> {
      if (!key.starts_with(prefix)) return std::nullopt;
      return key.substr(prefix.size());
    };
    if (const auto id = idAfter("account/")) {
      const auto found = accounts.find(*id);
      if (found == accounts.end()) return std::nullopt;
      const Account& account = found->second;
      json providersJson = json::array();
      for (const auto& provider : account.providers) {
        providersJson.push_back({{"provider", provider.provider},
                                 {"provider_user_id", provider.providerUserId},
                                 {"created_at", provider.createdAt}});
      }
      json entry = {{"user_id", account.userId},
                    {"status", account.status},
                    {"verified", account.verified},
                    {"password_hash", account.passwordHash},
                    {"password_salt", account.passwordSalt},
                    {"password_digest", account.passwordDigest},
                    {"providers", providersJson},
                    {"partner_identities", account.partnerIdentities}};
      if (account.email) entry["email"] = *account.email;
      return entry;
    }
    if (const auto id = idAfter("connection/")) {
      const auto found = connections.find(*id);
      if (found == connections.end()) return std::nullopt;
      const Connection& c = found->second;
      return json{{"connection_id", c.connectionId},
                  {"user_id", c.userId},
                  {"app_key", c.appKey},
                  {"device_type", c.deviceType},
                  {"created_at", c.createdAt},
                  {"last_seen", c.lastSeen},
                  {"active", c.active},
                  {"access_digest", c.accessDigest},
                  {"access_expiry", c.accessExpiry},
                  {"refresh_digest", c.refreshDigest}};
    }
    if (const auto id = idAfter("code/")) {
      const auto found = codes.find(*id);
      if (found == codes.end()) return std::nullopt;
      const Code& code = found->second;
      json entry = {{"digest", found->first}, {"kind", codeKindText(code.kind)}, {"user_id", code.userId},
                    {"email", code.email},    {"expiry", code.expiry},           {"wrong_attempts", code.wrongAttempts},
                    {"spent", code.spent}};
      if (!code.requester.empty()) entry["requester"] = code.requester;
      return entry;
    }
    if (const auto id = idAfter("migrated/")) {
      const auto found = migratedTokens.find(*id);
      if (found == migratedTokens.end()) return std::nullopt;
      return json(found->second);
    }
    return std::nullopt;
  }

  /// Reads the kept accounts. A file that is not what keep() writes is left alone: the service
  /// then starts empty and keeps nothing, rather than overwrite what someone may want back. An
  /// earlier folder's form (every account in one record, or every migrated token in one member)
  /// moves to a member each at once, in one transaction; the earlier record is left as it was.
  void load() {
    bool earlierForm = false;
    earlierFormLeft = false;
    try {
      if (const auto members = store->read(AccountModule::kEntitiesFile)) {
        restore(snapshotOf(*members));
        for (const auto& [key, value] : members->items()) saved[key] = value;
        earlierForm = members->contains(kMigratedTokensMember);
      } else if (const auto file = store->read(AccountModule::kStateFile)) {
        restore(*file);
        earlierForm = true;
      }
      persist = true;
    } catch (const std::exception& error) {
      forget();
      servicesLog().error("account: the kept accounts are unreadable and stay as they are; accounts live in memory: {}",
                          error.what());
      return;
    }
    touched.clear();
    if (!earlierForm) return;
    try {
      writeChanges(changesOf(everyMember()));
    } catch (const StateError& error) {
      // Still readable in its earlier form: moved with the next change that is kept.
      servicesLog().error("account: the accounts could not be moved to their own rows yet: {}", error.what());
      earlierFormLeft = true;
    }
  }

  void restore(const json& file) {
    for (const auto& entry : file.at("accounts")) {
      Account account;
      account.userId = entry.at("user_id").get<std::string>();
      account.status = entry.at("status").get<std::string>();
      account.verified = entry.at("verified").get<bool>();
      account.passwordHash = entry.value("password_hash", "");
      account.passwordSalt = entry.at("password_salt").get<std::string>();
      account.passwordDigest = entry.at("password_digest").get<std::string>();
      if (entry.contains("email")) account.email = entry.at("email").get<std::string>();
      for (const auto& provider : entry.at("providers")) {
        account.providers.push_back({provider.at("provider").get<std::string>(),
                                     provider.at("provider_user_id").get<std::string>(),
                                     provider.at("created_at").get<std::int64_t>()});
      }
      account.partnerIdentities = entry.at("partner_identities").get<std::vector<std::string>>();
      indexAccount(account);
      accounts.emplace(account.userId, std::move(account));
    }
    for (const auto& entry : file.at("connections")) {
      Connection c;
      c.connectionId = entry.at("connection_id").get<std::string>();
      c.userId = entry.at("user_id").get<std::string>();
      if (!accounts.count(c.userId)) throw std::runtime_error("a connection of an unknown account");
      c.appKey = entry.at("app_key").get<std::string>();
      c.deviceType = entry.at("device_type").get<std::string>();
      c.createdAt = entry.at("created_at").get<std::int64_t>();
      c.lastSeen = entry.at("last_seen").get<std::int64_t>();
      c.active = entry.at("active").get<bool>();
      c.accessDigest = entry.at("access_digest").get<std::string>();
      c.accessExpiry = entry.at("access_expiry").get<std::int64_t>();
      c.refreshDigest = entry.at("refresh_digest").get<std::string>();
      accessTokens[c.accessDigest] = c.connectionId;
      refreshTokens[c.refreshDigest] = c.connectionId;
      connectionsByUser[c.userId].insert(c.connectionId);
      connections.emplace(c.connectionId, std::move(c));
    }
    for (const auto& entry : file.at("codes")) {
      const int kind = entry.at("kind").get<int>();
      if (kind < 0 || kind > static_cast<int>(CodeKind::MagicLink)) throw std::runtime_error("an unknown kind of code");
      codes[entry.at("digest").get<std::string>()] = Code{
          static_cast<CodeKind>(kind),           entry.at("user_id").get<std::string>(),
          entry.at("email").get<std::string>(),  entry.at("expiry").get<std::int64_t>(),
          entry.at("wrong_attempts").get<int>(), entry.at("spent").get<bool>(),
          entry.value("requester", "")};
    }
    migratedTokens = file.at("migrated_tokens").get<std::map<std::string, std::string>>();
  }

  json stateOf(const Account& account) const {
    json connectionsJson = json::array();
    const auto mine = connectionsByUser.find(account.userId);
    for (const auto& id : mine == connectionsByUser.end() ? std::set<std::string>{} : mine->second) {
      const Connection& connection = connections.at(id);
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

AccountModule::AccountModule(std::shared_ptr<Mailbox> mailbox, StateStore* state,
                             UnsharedPicturesLookup unsharedPictures)
    : state_(std::make_shared<State>()) {
  state_->mailbox = std::move(mailbox);
  state_->unsharedPictures = std::move(unsharedPictures);
  state_->store = state;
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  state_->codeKey = codeKeyOf(state);
  if (state) state_->load();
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

AccountDeletion AccountModule::accountDeletion() const {
  return [weak = std::weak_ptr<State>(state_)](const std::string& user) {
    auto state = weak.lock();
    if (!state) return;
    std::lock_guard lock(state->mutex);
    state->forgetIdentities(user);
  };
}

void AccountModule::registerRoutes(Router& router) {
  auto state = state_;
  const std::string p = kPrefix;
  // Every handler runs under the module's lock, turns AccountError into its answer and keeps what
  // it changed (wrong code attempts included) before answering. A handler that hashes a password
  // lets go of the lock for it (Unlocked) before it changes anything, and looks again for what it
  // found before: another call may have changed it, or rolled memory back, meanwhile.
  auto unlocking = [state](std::function<Response(State&, const Request&, Lock&)> body) -> Handler {
    return [state, body = std::move(body)](const Request& request) {
      Lock lock(state->mutex);
      Response response;
      try {
        response = body(*state, request, lock);
      } catch (const AccountError& error) {
        response = error.answer();
      }
      try {
        state->save();
      } catch (const StateError& error) {
        return AccountError(error.status(), error.status() == 507 ? "insufficient_storage" : "service_unavailable",
                            error.what())
            .answer();
      }
      return response;
    };
  };
  auto guarded = [unlocking](std::function<Response(State&, const Request&)> body) -> Handler {
    return unlocking([body = std::move(body)](State& s, const Request& request, Lock&) { return body(s, request); });
  };
  auto requireIdentity = [](const json& body) {
    requireText(body, "app_key", "body");
    requireText(body, "device_type", "body");
    requireText(body, "installation_id", "body");
    optionalText(body, "device_language");
  };

  router.post(p + "/anonymous/register", unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
                const json body = readBody(request, {"app_key", "device_language", "device_type", "installation_id"});
                requireIdentity(body);
                s.countSignUp(lock, request, body);
                return Response::json(s.signIn(s.newAccount().userId, body));
              }));

  router.post(p + "/mail/register", unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
                const json body = readBody(request, {"access_token", "app_key", "device_language", "device_type",
                                                     "email", "installation_id", "password", "redirect"});
                requireIdentity(body);
                const std::string email = requireEmail(body);
                const std::string password = requireText(body, "password", "body");
                optionalText(body, "redirect");
                requirePasswordFormat(password);
                s.countSignUp(lock, request, body);
                std::string hash;
                {
                  Unlocked unlocked(lock);
                  hash = State::hashPassword(password);
                }
                if (s.accountByEmail(email)) {
                  throw AccountError(409, "account_already_exists", "An account already exists with this email");
                }
                // Signing up from an anonymous account keeps its user id.
                State::Account* account = s.accountOfBodyToken(body);
                if (!account || account->email || !account->providers.empty()) account = &s.newAccount();
                s.setEmail(*account, email);
                account->verified = false;
                s.setPasswordHash(*account, std::move(hash));
                return Response::json(s.signIn(account->userId, body));
              }));

  router.post(p + "/mail/login", unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
                const json body = readBody(
                    request, {"app_key", "device_language", "device_type", "email", "installation_id", "password"});
                requireIdentity(body);
                const std::string email = requireText(body, "email", "body", 254);
                const std::string password = requireText(body, "password", "body");
                // Wrong passwords are limited per address whether or not it has an account, and the
                // refusal never says which part was wrong.
                const std::string client = State::clientOf(request, body);
                const std::string fromClient = email + '\n' + client;
                const std::string fromNetwork = email + '\n' + request.remoteAddress;
                const State::CheckingAddress checking(s, lock, email);
                State::Account* account = s.accountByEmail(email);
                const bool ownersClient = account && s.ownersClients[account->userId].count(client) != 0;
                // The limits have their own lock: the account lock is let go of while they are asked.
                bool firstTry = false;
                {
                  Unlocked unlocked(lock);
                  State::requireUnthrottled(s.loginsPerClient, fromClient);
                  firstTry = s.loginsPerClient.attempts(fromClient, nowSeconds()) < State::kFirstTries;
                  if (!ownersClient) {
                    if (firstTry) {
                      State::requireUnthrottled(s.firstLoginsPerNetwork, fromNetwork);
                    } else {
                      State::requireUnthrottled(s.loginsPerAddress, email);
                    }
                  }
                }
                account = s.accountByEmail(email);
                bool right = false;
                std::optional<std::string> upgraded;
                if (!account) {
                  // An unknown address costs the hash a known one does, so the time of the answer
                  // does not tell whether the address has an account.
                  Unlocked unlocked(lock);
                  State::verifyPassword(State::dummyCredential(), password, upgraded);
                  upgraded.reset();
                }
                for (int tries = 0; account && tries < 3; ++tries) {
                  const std::string userId = account->userId;
                  const State::Credential credential = State::credentialOf(*account);
                  {
                    Unlocked unlocked(lock);
                    right = State::verifyPassword(credential, password, upgraded);
                  }
                  account = s.accountByEmail(email);
                  if (account && account->userId == userId && State::credentialOf(*account) == credential) break;
                  // Changed meanwhile: checked again against what it is now.
                  right = false;
                  upgraded.reset();
                }
                if (!account || !right || account->status == "archived") {
                  Unlocked unlocked(lock);
                  s.loginsPerClient.count(fromClient, nowSeconds());
                  if (!ownersClient) s.loginsPerAddress.count(email, nowSeconds());
                  if (!ownersClient && firstTry) s.firstLoginsPerNetwork.count(fromNetwork, nowSeconds());
                  throw AccountError(401, "invalid_credentials", "Incorrect email or password");
                }
                if (upgraded) s.setPasswordHash(*account, std::move(*upgraded));
                s.loginsPerClient.clear(fromClient);
                auto& clients = s.ownersClients[account->userId];
                if (clients.size() >= State::kOwnersClientsKept) clients.erase(clients.begin());
                clients.insert(client);
                return Response::json(s.signIn(account->userId, body));
              }));

  router.post(p + "/mail/confirmation/request", unlocking([](State& s, const Request& request, Lock& lock) {
                const json body = readBody(request, {"app_key", "email", "redirect"});
                optionalText(body, "app_key");
                auto redirect = optionalText(body, "redirect");
                auto email = optionalText(body, "email");
                if (!email || !isEmail(*email))
                  throw AccountError(400, "bad_email_format", "The email address is not valid");
                s.countCodeRequest(lock, *email, request, body);
                // Confirmed from the mail's link (a browser, which names no app): from anywhere.
                if (State::Account* account = s.accountByEmail(*email)) {
                  s.mail(*email, "confirmation", s.newCode(State::CodeKind::Confirmation, account->userId, *email, ""),
                         std::move(redirect));
                }
                return empty();
              }));

  router.get(p + "/mail/confirmation/submit", unlocking([](State& s, const Request& request, Lock& lock) {
               std::optional<std::string> code;
               for (const auto& [name, value] : request.query) {
                 if (name == "code") code = value;
               }
               if (!code || code->empty()) throw HttpError(400, "the query needs \"code\"");
               const auto taken = s.takeCode(
                   lock, {State::CodeKind::Confirmation}, *code, [](const State::Code&) { return true; },
                   request.remoteAddress, State::requesterOf(request, json::object()));
               if (auto found = s.accounts.find(taken.userId); found != s.accounts.end()) {
                 found->second.verified = true;
                 s.touch(found->second);
               }
               return empty();
             }));

  router.post(
      p + "/mail/reset-password/request", unlocking([](State& s, const Request& request, Lock& lock) {
        const json body = readBody(request, {"app_key", "email", "redirect"});
        requireText(body, "app_key", "body");
        auto redirect = optionalText(body, "redirect");
        const std::string email = requireEmail(body);
        s.countCodeRequest(lock, email, request, body);
        State::Account* account = s.accountByEmail(email);
        if (!account) throw AccountError(404, "user_not_found", "Unknown email");
        s.mail(email, "password_reset",
               s.newCode(State::CodeKind::PasswordReset, account->userId, email, State::requesterOf(request, body)),
               std::move(redirect));
        return empty();
      }));

  router.post(p + "/mail/reset-password/submit",
              unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
                const json body = readBody(
                    request, {"app_key", "code", "device_language", "device_type", "installation_id", "password"});
                requireIdentity(body);
                const std::string code = requireText(body, "code", "body");
                const std::string password = requireText(body, "password", "body");
                requirePasswordFormat(password);
                std::string hash;
                {
                  Unlocked unlocked(lock);
                  hash = State::hashPassword(password);
                }
                const auto taken = s.takeCode(
                    lock, {State::CodeKind::PasswordReset}, code, [](const State::Code&) { return true; },
                    State::clientOf(request, body), State::requesterOf(request, body));
                State::Account& account = s.accounts.at(taken.userId);
                s.setPasswordHash(account, std::move(hash));
                return Response::json(s.signIn(account.userId, body));
              }));

  router.put(p + "/mail/password", unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
               s.authenticate(request);
               const json body = readBody(request, {"app_key", "device_language", "device_type", "installation_id",
                                                    "old_password", "password"});
               requireIdentity(body);
               const std::string oldPassword = requireText(body, "old_password", "body");
               const std::string password = requireText(body, "password", "body");
               // Wrong old passwords are limited per account, as logins are per address.
               const std::string changer = s.authenticate(request).userId;
               {
                 Unlocked unlocked(lock);
                 State::requireUnthrottled(s.passwordChangesPerAccount, changer);
               }
               for (int tries = 0;; ++tries) {
                 const State::Account& before = s.accounts.at(s.authenticate(request).userId);
                 if (!before.email) throw AccountError(401, "access_forbidden", "The account has no mail credential");
                 const std::string userId = before.userId;
                 const State::Credential credential = State::credentialOf(before);
                 bool right = false;
                 std::optional<std::string> upgraded;
                 std::optional<std::string> hash;
                 {
                   Unlocked unlocked(lock);
                   right = State::verifyPassword(credential, oldPassword, upgraded);
                   if (right && password.size() >= kMinPasswordLength) hash = State::hashPassword(password);
                 }
                 // Looked for again: the connection or the password may have changed meanwhile.
                 State::Account& account = s.accounts.at(s.authenticate(request).userId);
                 const bool unchanged = account.userId == userId && State::credentialOf(account) == credential;
                 if (!unchanged && tries < 2) continue;
                 if (unchanged && !right) {
                   Unlocked unlocked(lock);
                   s.passwordChangesPerAccount.count(changer, nowSeconds());
                 }
                 if (!unchanged || !right)
                   throw AccountError(401, "invalid_credentials", "Incorrect email or password");
                 s.passwordChangesPerAccount.clear(changer);
                 requirePasswordFormat(password);
                 s.setPasswordHash(account, std::move(*hash));
                 return empty();
               }
             }));

  router.post(p + "/mail/magic-link/request", unlocking([](State& s, const Request& request, Lock& lock) {
                const json body = readBody(request, {"app_key", "destination_url", "email"});
                requireText(body, "app_key", "body");
                const std::string destination = requireText(body, "destination_url", "body", 2048);
                const std::string email = requireEmail(body);
                s.countCodeRequest(lock, email, request, body);
                State::Account* account = s.accountByEmail(email);
                if (!account) {
                  account = &s.newAccount();
                  s.setEmail(*account, email);
                }
                s.mail(email, "magic_link",
                       s.newCode(State::CodeKind::MagicLink, account->userId, email, State::requesterOf(request, body)),
                       destination);
                return empty();
              }));

  router.post(p + "/mail/one-time-code/request", unlocking([](State& s, const Request& request, Lock& lock) {
                const json body = readBody(request, {"app_key", "email"});
                requireText(body, "app_key", "body");
                const std::string email = requireEmail(body);
                s.countCodeRequest(lock, email, request, body);
                State::Account* account = s.accountByEmail(email);
                s.mail(email, "one_time_code",
                       s.newCode(State::CodeKind::OneTime, account ? account->userId : std::string(), email,
                                 State::requesterOf(request, body)),
                       std::nullopt);
                return empty();
              }));

  router.post(p + "/mail/one-time-code/submit",
              unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
                const json body = readBody(
                    request, {"app_key", "code", "device_language", "device_type", "email", "installation_id"});
                requireIdentity(body);
                const std::string email = requireEmail(body);
                const std::string code = requireText(body, "code", "body");
                // Wrong codes count against this address's codes, whichever connection sends them.
                s.takeCode(
                    lock, {State::CodeKind::OneTime}, code,
                    [&email](const State::Code& candidate) { return candidate.email == email; },
                    State::clientOf(request, body), State::requesterOf(request, body), email);
                State::Account* account = s.accountByEmail(email);
                if (!account) {
                  account = &s.newAccount();
                  s.setEmail(*account, email);
                }
                account->verified = true;  // the code reached the mailbox
                s.touch(*account);
                return Response::json(s.signIn(account->userId, body));
              }));

  router.post(
      p + "/connection-code/submit", unlocking([requireIdentity](State& s, const Request& request, Lock& lock) {
        const json body = readBody(request, {"app_key", "code", "device_language", "device_type", "installation_id"});
        requireIdentity(body);
        const std::string code = requireText(body, "code", "body");
        const auto taken = s.takeCode(
            lock, {State::CodeKind::Connection, State::CodeKind::MagicLink}, code,
            [](const State::Code&) { return true; }, State::clientOf(request, body), State::requesterOf(request, body));
        return Response::json(s.signIn(taken.userId, body));
      }));

  router.post(p + "/cross-auth/connect", guarded([requireIdentity](State& s, const Request& request) {
                const json body = readBody(
                    request, {"app_key", "device_language", "device_type", "installation_id", "partner_token"});
                requireIdentity(body);
                auto partnerToken = optionalText(body, "partner_token");
                const auto partners = s.partnerTokens();
                if (partners.empty()) {
                  throw AccountError(501, "cross_auth_not_supported", "Sign-in with cross auth is not supported");
                }
                const std::string identity = partnerToken ? digest(*partnerToken) : std::string();
                auto partner = partners.find(identity);
                if (!partnerToken || partner == partners.end()) {
                  throw AccountError(417, "invalid_partner_token", "The partner token is not known");
                }
                // A partner identity signs in the account it names, else the one it signed in before, else
                // a new one.
                State::Account* account = nullptr;
                if (partner->second) {
                  auto named = s.accounts.find(*partner->second);
                  if (named != s.accounts.end()) account = &named->second;
                }
                if (!account) account = s.accountOfPartner(identity);
                if (!account) account = &s.newAccount();
                s.linkPartner(*account, identity);
                return Response::json(s.signIn(account->userId, body));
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
                // The identity a provider token stands for: the same text (for a stand-in's token,
                // the same subject), the same user.
                const auto subject = localProviderSubject(provider, providerToken);
                const std::string providerUserId =
                    digest(provider + ":" + (subject ? "local:" + *subject : providerToken)).substr(0, 24);
                State::Account* current = s.accountOfBodyToken(body);
                State::Account* owner = s.accountOfProvider(provider, providerUserId);
                if (owner) {
                  // The identity belongs to another account than the caller's (the kit signs in
                  // with a provider only from an anonymous account): the user chooses, so the
                  // answer is a conflict whose code switches to the owner when submitted.
                  // From an anonymous account only pictures the identity's account lacks can be
                  // lost by the move: a person signing back in from a fresh or empty one is not
                  // asked.
                  const bool mustAsk = current && current != owner &&
                                       (!current->isAnonymous() || !s.unsharedPictures ||
                                        s.unsharedPictures(current->userId, owner->userId));
                  if (mustAsk) {
                    const std::string code = s.newCode(State::CodeKind::Connection, owner->userId, "",
                                                       State::requesterOf(request, body));
                    return Response::json({{"conflict", true}, {"connection_code", code}});
                  }
                  return Response::json(s.signIn(owner->userId, body));
                }
                State::Account& account = current ? *current : s.newAccount();
                s.linkProvider(account, {provider, providerUserId, nowSeconds()});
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
                      State::Connection& connection = s.connections.at(found->second);
                      connection.active = false;
                      s.touch(connection);
                    }
                  }
                }
                return empty();
              }));

  router.post(p + "/migrate", unlocking([](State& s, const Request& request, Lock& lock) {
                const json body = readBody(request, {"refresh_token"});
                const std::string earlier = requireText(body, "refresh_token", "body", 16 * 1024);
                if (!s.migratedTokens.count(digest(earlier))) s.countSignUp(lock, request, body);
                auto [it, inserted] = s.migratedTokens.try_emplace(digest(earlier));
                if (inserted) {
                  it->second = s.newAccount().userId;
                  s.touched.insert(State::migratedMember(it->first));
                }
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
               State::Account& account = s.accounts.at(connection.userId);
               account.status = "pending_deletion";
               s.touch(account);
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
               for (const auto& id : s.connectionsByUser[connection.userId]) {
                 const State::Connection& other = s.connections.at(id);
                 if (other.appKey == request.param("appKey") && other.pushToken) {
                   list.push_back({{"connection_id", other.connectionId},
                                   {"created_at", other.pushTokenCreatedAt},
                                   {"push_token", *other.pushToken}});
                 }
               }
               return Response::json(list);
             }));
}

}  // namespace dotwell::services
