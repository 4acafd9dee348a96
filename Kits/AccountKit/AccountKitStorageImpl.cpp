#include <AccountKit/AccountKitStorageImpl.h>

#include <AccountKit/AccountKitLogger.h>

#include <Platform/Core/Task.h>
#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>

#include <date/date.h>

#include <algorithm>
#include <sstream>
#include <utility>

namespace orvik::account {

namespace {

constexpr std::string_view kStorageLogFunction = "AccountKitStorageImpl";

void logStoreFailure(std::string_view what, const std::exception_ptr& error) {
  // Names the item only; the value is a secret and the error text carries no value.
  AccountKitLogger::log(LogLevel::error, std::string("Account storage: ") + std::string(what), kAccountKitLogCategory,
                        kStorageLogFunction, error);
}

/// Whether a stored token or id can be one: tokens and ids are short printable text. Random bytes
/// of a damaged item would be sent as a bearer token, or compared as a user id, for good.
bool plausibleCredentialText(const std::string& text) {
  constexpr std::size_t kMaxCredentialText = 8192;
  if (text.empty() || text.size() > kMaxCredentialText) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

/// Whether `text` has the form the expiry is written in, "YYYY-MM-DDTHH:MM:SS[.fraction]Z" with
/// at most nine digits of fraction, in a year whose instants nanoseconds since 1970 can hold. The
/// date library reads up to twelve digits of seconds and works them out in nanoseconds without a
/// check, so a damaged value such as ":999999999999Z" overflowed (undefined behaviour) instead of
/// being refused; a year outside 1678-2261 overflows the same way.
bool expiryForm(std::string_view text) {
  constexpr std::string_view kDigitsAndMarks = "dddd-dd-ddTdd:dd:dd";
  if (text.size() < kDigitsAndMarks.size() + 1 || text.back() != 'Z') return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < kDigitsAndMarks.size(); ++i)
    if (kDigitsAndMarks[i] == 'd' ? !digit(text[i]) : text[i] != kDigitsAndMarks[i]) return false;
  const auto fraction = text.substr(kDigitsAndMarks.size(), text.size() - kDigitsAndMarks.size() - 1);
  if (!fraction.empty() && (fraction.size() < 2 || fraction.size() > 10 || fraction[0] != '.' ||
                            !std::all_of(fraction.begin() + 1, fraction.end(), digit)))
    return false;
  const int year = (text[0] - '0') * 1000 + (text[1] - '0') * 100 + (text[2] - '0') * 10 + (text[3] - '0');
  return year >= 1678 && year <= 2261;
}

bool sameCredentials(const Credentials* a, const std::optional<Credentials>& b) {
  if (!a || !b) return !a && !b;
  return a->accessToken == b->accessToken && a->refreshToken == b->refreshToken && a->userId == b->userId;
}

}  // namespace

AccountKitStorageImpl::Key AccountKitStorageImpl::Key::forEnvironment(AccountKitEnvironment environment) {
  const std::string suffix = environment == AccountKitEnvironment::dev ? "Dev" : "";
  return Key{
      .accountStateJSON = "Orvik_AccountV2_AccountStateJSON" + suffix,
      .accessToken = "Orvik_AccountV2_AccessToken" + suffix,
      .accessTokenExpirationDate = "Orvik_AccountV2_AccessTokenExpirationDate" + suffix,
      .refreshToken = "Orvik_AccountV2_RefreshToken" + suffix,
      .userId = "Orvik_AccountV2_UserId" + suffix,
      .v1AccessToken = "OrvikCrossIAPAccessToken" + suffix,
      .v1RefreshToken = "OrvikCrossIAPRefreshToken" + suffix,
  };
}

std::string AccountKitStorageImpl::formatExpirationDate(Date date) {
  return date::format("%FT%TZ", std::chrono::time_point_cast<std::chrono::nanoseconds>(date));
}

std::optional<Date> AccountKitStorageImpl::parseExpirationDate(std::string_view text) {
  if (!expiryForm(text)) return std::nullopt;
  std::istringstream in{std::string(text)};
  std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds> parsed;
  in >> date::parse("%FT%TZ", parsed);
  if (in.fail()) return std::nullopt;
  in.peek();
  if (!in.eof()) return std::nullopt;
  return std::chrono::time_point_cast<Date::duration>(parsed);
}

Date AccountKitStorageImpl::distantPast() { return date::sys_days{date::year{1700} / date::January / 1}; }

AccountKitStorageImpl::AccountKitStorageImpl(platform::UserDefaults& userDefaults, AccountKitEnvironment environment)
    : AccountKitStorageImpl(userDefaults, environment, platform::CredentialStore::shared()) {}

AccountKitStorageImpl::AccountKitStorageImpl(platform::UserDefaults& userDefaults, AccountKitEnvironment environment,
                                             platform::CredentialStore& credentialStore)
    : userDefaults_(userDefaults),
      environment_(environment),
      credentialStore_(credentialStore),
      keys_(Key::forEnvironment(environment)),
      accountState_(std::nullopt) {
  moveLegacyValues();
  accountState_.write(readAccountState());
  if (auto stored = readCredentials()) {
    auto snapshot = std::make_shared<const Credentials>(std::move(*stored));
    current_.store(snapshot.get(), std::memory_order_release);
    credentials_.store(std::move(snapshot));
  }
}

const std::shared_ptr<const Credentials>& AccountKitStorageImpl::sharedCredentials() const {
  // The thread's last snapshot keeps its object alive, so no other snapshot can have its address:
  // an equal address is that very snapshot, still the stored one.
  thread_local std::shared_ptr<const Credentials> snapshot;
  if (snapshot.get() != current_.load(std::memory_order_acquire)) snapshot = credentials_.load();
  return snapshot;
}

std::optional<Credentials> AccountKitStorageImpl::credentials() const {
  const std::shared_ptr<const Credentials> stored = credentials_.load();
  if (!stored) return std::nullopt;
  return *stored;
}

void AccountKitStorageImpl::moveLegacyValues() {
  const std::array<const std::string*, 6> keys{&keys_.accessToken,   &keys_.accessTokenExpirationDate,
                                               &keys_.refreshToken,  &keys_.userId,
                                               &keys_.v1AccessToken, &keys_.v1RefreshToken};
  for (const std::string* key : keys) {
    const std::optional<platform::DefaultsValue> legacy = userDefaults_.object(*key);
    if (!legacy) continue;
    std::optional<std::string> text;
    if (key == &keys_.accessTokenExpirationDate) {
      if (auto date = legacy->dateValue()) text = formatExpirationDate(*date);
    } else if (auto string = legacy->stringValue()) {
      text = std::move(*string);
    }
    // A value of another kind stays where it is.
    if (!text) continue;
    try {
      credentialStore_.set(kCredentialService, *key, *text);
    } catch (...) {
      // Not written: the legacy value stays in user defaults for the next launch to move.
      logStoreFailure("a legacy value could not be moved into the credential store", std::current_exception());
      continue;
    }
    userDefaults_.remove(*key);
  }
}

std::optional<AccountState> AccountKitStorageImpl::readAccountState() const {
  const std::optional<std::string> text = userDefaults_.string(keys_.accountStateJSON);
  if (!text) return std::nullopt;
  return decodeAccountState(*text);
}

std::optional<std::string> AccountKitStorageImpl::item(const std::string& key) const {
  try {
    return credentialStore_.getString(kCredentialService, key);
  } catch (...) {
    logStoreFailure("an item could not be read", std::current_exception());
    setAside(key, "it cannot be read");
    return std::nullopt;
  }
}

void AccountKitStorageImpl::setAside(const std::string& key, std::string_view reason) const {
  try {
    credentialStore_.setAside(kCredentialService, key, reason);
  } catch (...) {
    logStoreFailure("a damaged item could not be moved aside", std::current_exception());
  }
}

std::optional<std::string> AccountKitStorageImpl::plausibleItem(const std::string& key) const {
  auto text = item(key);
  if (text && !plausibleCredentialText(*text)) {
    setAside(key, "not a token or an id");
    return std::nullopt;
  }
  return text;
}

std::optional<Credentials> AccountKitStorageImpl::readCredentials() const {
  auto refresh = plausibleItem(keys_.refreshToken);
  auto token = plausibleItem(keys_.accessToken);
  auto userId = plausibleItem(keys_.userId);
  std::optional<Date> expirationDate;
  if (const auto expiration = item(keys_.accessTokenExpirationDate)) {
    expirationDate = parseExpirationDate(*expiration);
    if (!expirationDate) setAside(keys_.accessTokenExpirationDate, "not a date");
  }
  // The account state was last fetched for these credentials and names their user: a user id
  // that differs from it (cut short, say) cannot be told from another account's and is recovered
  // from the account, like one that cannot be read. Otherwise every state fetch fails as
  // inconsistent with the service, at every launch.
  const std::optional<AccountState> state = accountState_.read();
  const std::optional<UserId> accountUser = state ? state->userId : std::nullopt;
  if (userId && accountUser && *userId != accountUser->rawValue) {
    setAside(keys_.userId, "not the account's user id");
    userId.reset();
  }
  if (!refresh && !token && !userId && !expirationDate) {
    if (!accountUser) return std::nullopt;
    // Signed out, the account state would read "null": the account's credentials were lost with
    // their folder. Registering a new account would leave the device's pictures under one the
    // person no longer has; the account is kept instead, its session known to be unrecoverable at
    // its first use, so that the person is asked to sign in again.
    AccountKitLogger::log(LogLevel::warning,
                          "Account storage: the credentials of the account cannot be read; the account is kept and "
                          "its session cannot be recovered",
                          kAccountKitLogCategory, kStorageLogFunction, nullptr);
    return Credentials{AccessToken{std::string(), distantPast()}, RefreshToken{std::string()}, *accountUser};
  }
  if (!refresh) {
    // A valid access token still holds the session, with its user, until it lapses; then the
    // refresh finds no refresh token, the session is unrecoverable and the person is asked to
    // sign in again. Never a new account in its place (see above).
    const bool sessionHeld = token && userId && expirationDate;
    AccountKitLogger::log(LogLevel::warning,
                          sessionHeld ? "Account storage: the refresh token cannot be read; the session is kept while "
                                        "the access token is valid"
                                      : "Account storage: the refresh token cannot be read; the account is kept and "
                                        "its session cannot be recovered",
                          kAccountKitLogCategory, kStorageLogFunction, nullptr);
    UserId user = userId ? UserId{std::move(*userId)} : accountUser.value_or(UserId{std::string()});
    if (sessionHeld)
      return Credentials{AccessToken{std::move(*token), *expirationDate}, RefreshToken{}, std::move(user)};
    return Credentials{AccessToken{token.value_or(std::string()), distantPast()}, RefreshToken{}, std::move(user)};
  }
  if (!token || !userId || !expirationDate) {
    // A readable refresh token still holds the session: the access token counts as lapsed, so it
    // is refreshed (with the user id the service names) before any use. Reading no credentials
    // instead would register a new account, and the device's pictures, which belong to this one,
    // could no longer be saved.
    AccountKitLogger::log(LogLevel::warning,
                          "Account storage: the access token, its expiry or the user id cannot be read; the session "
                          "is recovered with the refresh token",
                          kAccountKitLogCategory, kStorageLogFunction, nullptr);
    return Credentials{AccessToken{token.value_or(std::string()), distantPast()}, RefreshToken{std::move(*refresh)},
                       UserId{userId.value_or(std::string())}};
  }
  return Credentials{AccessToken{std::move(*token), *expirationDate}, RefreshToken{std::move(*refresh)},
                     UserId{std::move(*userId)}};
}

void AccountKitStorageImpl::writeItem(const std::string& key, const std::optional<std::string>& value) {
  try {
    if (value) {
      credentialStore_.set(kCredentialService, key, *value);
    } else {
      credentialStore_.remove(kCredentialService, key);
    }
  } catch (...) {
    // The in-memory value stays as set; the next change writes the items again.
    logStoreFailure("an item could not be written", std::current_exception());
  }
}

void AccountKitStorageImpl::setAccountState(std::optional<AccountState> state) {
  if (accountState_.read() == state) return;
  accountState_.write(state);
  userDefaults_.setString(keys_.accountStateJSON, state ? encodeAccountState(*state) : "null");
  AccountStateCallback callback;
  {
    std::lock_guard lock(callbackMutex_);
    callback = onAccountStateUpdate_;
  }
  if (callback) callback(state);
}

void AccountKitStorageImpl::setCredentials(std::optional<Credentials> credentials) {
  // All four values count: a rotated refresh token or a new expiry under the same access token
  // must be stored, or the next launch would refresh with a spent token.
  {
    std::lock_guard lock(setMutex_);
    if (sameCredentials(credentials_.load().get(), credentials)) return;
    auto snapshot = credentials ? std::make_shared<const Credentials>(*credentials) : nullptr;
    const Credentials* address = snapshot.get();
    credentials_.store(std::move(snapshot));
    current_.store(address, std::memory_order_release);
  }
  writeItem(keys_.accessToken, credentials ? std::optional(credentials->accessToken.token) : std::nullopt);
  writeItem(keys_.accessTokenExpirationDate,
            credentials ? std::optional(formatExpirationDate(credentials->accessToken.expirationDate)) : std::nullopt);
  writeItem(keys_.refreshToken, credentials ? std::optional(credentials->refreshToken.rawValue) : std::nullopt);
  writeItem(keys_.userId, credentials ? std::optional(credentials->userId.rawValue) : std::nullopt);
  CredentialsCallback callback;
  {
    std::lock_guard lock(callbackMutex_);
    callback = onCredentialsUpdate_;
  }
  if (callback) callback(credentials);
}

void AccountKitStorageImpl::setOnAccountStateUpdate(AccountStateCallback callback) {
  std::lock_guard lock(callbackMutex_);
  onAccountStateUpdate_ = std::move(callback);
}

void AccountKitStorageImpl::setOnCredentialsUpdate(CredentialsCallback callback) {
  std::lock_guard lock(callbackMutex_);
  onCredentialsUpdate_ = std::move(callback);
}

std::optional<V1Tokens> AccountKitStorageImpl::v1Tokens() const {
  // Read from the store at every call (an importer may write these items after the storage is
  // made), but only as far as the first one missing: both or none.
  auto access = item(keys_.v1AccessToken);
  if (!access) return std::nullopt;
  auto refresh = item(keys_.v1RefreshToken);
  if (!refresh) return std::nullopt;
  return V1Tokens{std::move(*access), std::move(*refresh)};
}

void AccountKitStorageImpl::deleteV1Tokens() {
  writeItem(keys_.v1AccessToken, std::nullopt);
  writeItem(keys_.v1RefreshToken, std::nullopt);
}

}  // namespace orvik::account
