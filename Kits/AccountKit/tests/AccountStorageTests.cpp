// The account storage on real user defaults and a real credential store in a temporary folder:
// key sets per environment, the legacy move, what counts as a change, and what reads as none.
#include <AccountKit/AccountKitStorageImpl.h>

#include <Platform/Storage/CredentialStore.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <date/date.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <thread>

namespace orvik::account::test {
namespace {

using namespace std::chrono_literals;
using Env = AccountKitEnvironment;
constexpr std::string_view kService = AccountKitStorageImpl::kCredentialService;

// Each test gets a new fixture, and so its own temporary folder, defaults and credential store.
// All storages made within one test share those two stores, so making another one plays the part
// of a restart: it starts with only what was written before it.
class AccountStorageTests : public ::testing::Test {
 protected:
  // The storage works on the fixture's own stores, so a test can read, plant or damage an item
  // directly and then make another storage to see how it loads.
  std::unique_ptr<AccountKitStorageImpl> makeStorage(Env environment = Env::prod) {
    return std::make_unique<AccountKitStorageImpl>(defaults_, environment, store_);
  }

  // The default expiry is a fixed instant, 1'700'000'000 s after the epoch or
  // 2023-11-14T22:13:20Z, so calls with the same arguments give equal values. The checks for "no
  // change" and the exact comparisons after a reload depend on that.
  static Credentials credentials(std::string access, std::string refresh = "rt", std::string user = "u1",
                                 Date expiry = Date{} + 1'700'000'000s) {
    return Credentials{AccessToken{std::move(access), expiry}, RefreshToken{std::move(refresh)},
                       UserId{std::move(user)}};
  }

  // Must stay the first member: the two stores below take their paths from it as they are
  // initialised in order of declaration. Destruction runs the other way, so the folder outlives
  // both of them.
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"test", dir_.path() / "prefs"};
  platform::CredentialStore store_{dir_.path() / "credentials"};
};

TEST_F(AccountStorageTests, CredentialsAndStateSurviveARestartInTheirOwnEnvironment) {
  // The odd nanoseconds make the comparison after the reload strict: a stored form that kept only
  // seconds or milliseconds would give back another instant.
  const Date expiry = Date{} + 1'700'000'000s + 123456789ns;
  {
    // The block destroys this storage before the next one is made, so the values read below can't
    // come from its memory.
    auto prod = makeStorage(Env::prod);
    prod->setCredentials(credentials("prod-token", "rt", "u1", expiry));
    prod->setAccountState(AccountState{.email = "a@b.c", .userId = UserId{"u1"}});
  }
  auto prod = makeStorage(Env::prod);
  ASSERT_TRUE(prod->credentials());
  EXPECT_EQ(prod->credentials()->accessToken, (AccessToken{"prod-token", expiry}));
  EXPECT_EQ(prod->accountState(), (AccountState{.email = "a@b.c", .userId = UserId{"u1"}}));
  EXPECT_EQ(store_.getString(kService, "Orvik_AccountV2_AccessToken"), "prod-token");

  // The production items lie in the same store at this point, yet the dev storage finds neither
  // credentials nor state.
  auto dev = makeStorage(Env::dev);
  EXPECT_FALSE(dev->credentials());
  EXPECT_FALSE(dev->accountState());
  dev->setCredentials(credentials("dev-token"));
  // Both environments use one service and differ by key: production has the bare key, dev the same
  // key with "Dev" appended. That is why the production token can still be read on the next line.
  EXPECT_EQ(store_.getString(kService, "Orvik_AccountV2_AccessTokenDev"), "dev-token");
  EXPECT_EQ(makeStorage(Env::prod)->credentials()->accessToken.token, "prod-token");
}

TEST_F(AccountStorageTests, EveryChangedCredentialValueIsStoredAndAnnounced) {
  auto storage = makeStorage();
  int calls = 0;
  // Counts announcements only. Over the whole test five values are set and three are announced:
  // t1/r1, t1/r2 and the clearing.
  storage->setOnCredentialsUpdate([&](const std::optional<Credentials>&) { ++calls; });
  storage->setCredentials(credentials("t1", "r1"));
  storage->setCredentials(credentials("t1", "r1"));
  EXPECT_EQ(calls, 1) << "an equal value is no change";
  // A rotated refresh token under the same access token must not be lost.
  storage->setCredentials(credentials("t1", "r2"));
  EXPECT_EQ(calls, 2);
  // A new storage has to load the value, so this shows that r2 was written and not merely
  // announced.
  EXPECT_EQ(makeStorage()->credentials()->refreshToken.rawValue, "r2");
  storage->setCredentials(std::nullopt);
  EXPECT_EQ(calls, 3);
  // Clearing what is already cleared is an equal value too, so the count stays at 3.
  storage->setCredentials(std::nullopt);
  EXPECT_EQ(calls, 3);
  // Clearing has to remove all four items. A user id left behind would be enough for the next
  // storage to report an account, as the test of the oversized legacy value shows.
  for (const char* key : {"Orvik_AccountV2_AccessToken", "Orvik_AccountV2_AccessTokenExpirationDate",
                          "Orvik_AccountV2_RefreshToken", "Orvik_AccountV2_UserId"}) {
    EXPECT_FALSE(store_.getString(kService, key)) << key;
  }
}

// The shared snapshot is cached per thread: a thread must still see every change, and two
// storages read in turn on one thread must never hand out each other's credentials.
TEST_F(AccountStorageTests, SharedSnapshotFollowsChangesAndTheStorageItIsAskedOf) {
  // Both storages live on one thread and are read in turn. After d1 is read from dev, a cache that
  // remembered just the thread's last snapshot would answer d1 for prod as well.
  auto prod = makeStorage(Env::prod);
  auto dev = makeStorage(Env::dev);
  EXPECT_FALSE(prod->sharedCredentials());
  prod->setCredentials(credentials("p1"));
  EXPECT_FALSE(dev->sharedCredentials());
  EXPECT_EQ(prod->sharedCredentials()->accessToken.token, "p1");
  dev->setCredentials(credentials("d1"));
  EXPECT_EQ(dev->sharedCredentials()->accessToken.token, "d1");
  EXPECT_EQ(prod->sharedCredentials()->accessToken.token, "p1");

  // Holds the p1 snapshot across the next change. The storage therefore has to publish a new
  // object for p2 and leave the old one as it is, since readers may still hold it.
  const std::shared_ptr<const Credentials> held = prod->sharedCredentials();
  prod->setCredentials(credentials("p2"));
  EXPECT_EQ(prod->sharedCredentials()->accessToken.token, "p2");
  EXPECT_EQ(held->accessToken.token, "p1") << "a snapshot never changes";
  prod->setCredentials(std::nullopt);
  EXPECT_FALSE(prod->sharedCredentials());

  // Another thread sees the change made here.
  prod->setCredentials(credentials("p3"));
  // The new thread has no earlier snapshot of its own to fall back on. It is joined before the
  // string is read, so the two threads never touch the string at the same time.
  std::string seen;
  std::thread([&] { seen = prod->sharedCredentials()->accessToken.token; }).join();
  EXPECT_EQ(seen, "p3");
}

TEST_F(AccountStorageTests, ClearedStateIsWrittenAsNullAndReadsAsNone) {
  auto storage = makeStorage();
  // Keeps each announced value in order. Of the three calls below, the second repeats an equal
  // state and adds nothing, so entry 0 is the verified state and entry 1 the clearing.
  std::vector<std::optional<AccountState>> told;
  storage->setOnAccountStateUpdate([&](const std::optional<AccountState>& s) { told.push_back(s); });
  storage->setAccountState(AccountState{.isVerified = true});
  storage->setAccountState(AccountState{.isVerified = true});
  storage->setAccountState(std::nullopt);
  // Has to stop the test on failure, because the next line indexes the second entry.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_FALSE(told[1]);
  // Clearing the state keeps its key and writes the JSON text "null", unlike cleared credentials,
  // whose items are removed. A new storage reads that text as no state.
  EXPECT_EQ(defaults_.string("Orvik_AccountV2_AccountStateJSON"), "null");
  EXPECT_FALSE(makeStorage()->accountState());
}

TEST_F(AccountStorageTests, LegacyValuesMoveIntoTheCredentialStore) {
  // The legacy values must be in the defaults before the storage is made, because the move runs
  // while it is being constructed.
  const Date expiry = Date{} + 1'800'000'000s;
  defaults_.setString("Orvik_AccountV2_AccessToken", "legacy-token");
  defaults_.setDate("Orvik_AccountV2_AccessTokenExpirationDate", expiry);
  defaults_.setString("Orvik_AccountV2_RefreshToken", "legacy-refresh");
  defaults_.setString("Orvik_AccountV2_UserId", "legacy-user");
  defaults_.setString("OrvikCrossIAPAccessToken", "v1-access");

  auto storage = makeStorage();
  ASSERT_TRUE(storage->credentials());
  EXPECT_EQ(storage->credentials()->accessToken, (AccessToken{"legacy-token", expiry}));
  EXPECT_EQ(storage->credentials()->userId.rawValue, "legacy-user");
  EXPECT_EQ(store_.getString(kService, "Orvik_AccountV2_RefreshToken"), "legacy-refresh");
  // The values are moved, not copied, so none of the old keys may remain. Asking for the object
  // finds a value of whatever kind, which covers the date as well as the strings.
  for (const char* key : {"Orvik_AccountV2_AccessToken", "Orvik_AccountV2_AccessTokenExpirationDate",
                          "Orvik_AccountV2_RefreshToken", "Orvik_AccountV2_UserId", "OrvikCrossIAPAccessToken"}) {
    EXPECT_FALSE(defaults_.object(key)) << key;
  }
  // Only one of the previous generation's tokens: none.
  EXPECT_FALSE(storage->v1Tokens());
  // Written directly into the store while the storage is alive. The same storage answered none a
  // moment ago and now finds the pair, so these tokens are looked up at each call and not kept
  // from construction.
  store_.set(kService, "OrvikCrossIAPRefreshToken", "v1-refresh");
  EXPECT_EQ(storage->v1Tokens(), (V1Tokens{"v1-access", "v1-refresh"}));
  storage->deleteV1Tokens();
  EXPECT_FALSE(storage->v1Tokens());
}

TEST_F(AccountStorageTests, LegacyValueThatCannotBeWrittenStaysInUserDefaults) {
  // Larger than any credential-store item may be: the write fails.
  const std::string oversized(platform::CredentialStore::kMaxValueBytes + 1, 'x');
  defaults_.setString("Orvik_AccountV2_AccessToken", oversized);
  defaults_.setString("Orvik_AccountV2_UserId", "legacy-user");
  auto storage = makeStorage();
  // A legacy value leaves the defaults only once the credential store has accepted it. Otherwise
  // the failed write would lose the only copy.
  EXPECT_EQ(defaults_.string("Orvik_AccountV2_AccessToken"), oversized);
  EXPECT_FALSE(defaults_.object("Orvik_AccountV2_UserId")) << "the others still move";
  // The user alone is known: the account is kept, with no session to refresh.
  ASSERT_TRUE(storage->credentials());
  EXPECT_EQ(storage->credentials()->userId.rawValue, "legacy-user");
  EXPECT_TRUE(storage->credentials()->refreshToken.rawValue.empty());
  // With no access token loaded, the expiry is set to the distant past, so that the account never
  // appears to have a valid one.
  EXPECT_EQ(storage->credentials()->accessToken.expirationDate, AccountKitStorageImpl::distantPast());
}

TEST_F(AccountStorageTests, WithoutARefreshTokenTheAccessTokenHoldsTheSessionAndAnUnreadableStateIsNone) {
  {
    auto storage = makeStorage();
    storage->setCredentials(credentials("t"));
  }
  // Removes the item directly from the store, leaving the access token, its expiry and the user id
  // as they were written.
  store_.remove(kService, "Orvik_AccountV2_RefreshToken");
  const auto kept = makeStorage()->credentials();
  ASSERT_TRUE(kept) << "missing refresh token";
  EXPECT_EQ(kept->accessToken, (AccessToken{"t", Date{} + 1'700'000'000s}));
  EXPECT_EQ(kept->userId.rawValue, "u1");
  EXPECT_TRUE(kept->refreshToken.rawValue.empty()) << "none to refresh with";
  store_.removeAll(kService);
  EXPECT_FALSE(makeStorage()->credentials()) << "nothing stored, no account state: signed out";
  // Valid JSON, but with a number where the flag must be a boolean: it reads as no state and does
  // not throw. It is planted only now because the check above needs a store without any account
  // state.
  defaults_.setString("Orvik_AccountV2_AccountStateJSON", "{\"isVerified\":1}");
  EXPECT_FALSE(makeStorage()->accountState());
  // A legacy expiry of another kind is left where it is.
  defaults_.setString("Orvik_AccountV2_AccessTokenExpirationDateDev", "tomorrow");
  // The result is dropped at once, since construction alone runs the move. The dev environment is
  // used so that the key ending in "Dev" is the one examined.
  makeStorage(Env::dev);
  EXPECT_EQ(defaults_.string("Orvik_AccountV2_AccessTokenExpirationDateDev"), "tomorrow");
}

// One credential item damaged at a time: a readable refresh token still holds the session (the
// access token lapsed, so it is refreshed before any use, which brings the user id back too); a
// refresh token that cannot be read leaves the access token to hold it while it is valid. The
// damaged item is moved aside rather than read again at every launch.
TEST_F(AccountStorageTests, ADamagedItemKeepsTheSessionWithWhatIsLeft) {
  enum class Damage { missing, empty, randomBytes, folder, notADate };
  // The flag selects which of the two sets of expectations below applies to the case.
  const struct {
    const char* key;
    Damage how;
    bool refreshTokenKept;
  } cases[] = {
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::missing, true},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::notADate, true},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::randomBytes, true},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::folder, true},
      {"Orvik_AccountV2_AccessToken", Damage::empty, true},
      {"Orvik_AccountV2_AccessToken", Damage::randomBytes, true},
      {"Orvik_AccountV2_AccessToken", Damage::folder, true},
      {"Orvik_AccountV2_UserId", Damage::randomBytes, true},
      {"Orvik_AccountV2_UserId", Damage::missing, true},
      {"Orvik_AccountV2_RefreshToken", Damage::randomBytes, false},
      {"Orvik_AccountV2_RefreshToken", Damage::folder, false},
  };
  for (const auto& c : cases) {
    // The trace names the key and the damage by its position in the enum, so "damaged way 2" means
    // random bytes.
    SCOPED_TRACE(std::string(c.key) + " damaged way " + std::to_string(static_cast<int>(c.how)));
    // Every case starts from an empty store. A damaged copy left by an earlier case would satisfy
    // the search at the end without this case having set anything aside.
    store_.removeAll(kService);
    ASSERT_TRUE(std::filesystem::is_empty(dir_.path() / "credentials")) << "damaged copies go with the items";
    makeStorage()->setCredentials(credentials("access", "refresh", "user-1"));
    // Finds the item's file by its name, which ends with the key's bytes in lower-case hex:
    // "Orvik" gives 4f7276696b. Comparing the end keeps the access token apart from its expiry,
    // whose longer key merely begins the same way. The path is taken before the damage, while the
    // file still exists.
    const auto file = [&] {
      for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "credentials")) {
        const std::string name = entry.path().filename().string();
        std::string hexKey;
        for (unsigned char ch : std::string(c.key)) hexKey += fmt::format("{:02x}", ch);
        if (name.size() >= hexKey.size() && name.compare(name.size() - hexKey.size(), hexKey.size(), hexKey) == 0)
          return entry.path();
      }
      return std::filesystem::path();
    }();
    ASSERT_FALSE(file.empty());
    switch (c.how) {
      case Damage::missing:
        store_.remove(kService, c.key);
        break;
      case Damage::empty:
        store_.set(kService, c.key, "");
        break;
      case Damage::randomBytes:
        // The length is passed explicitly and counts all 11 bytes. They include 0xff, which never
        // occurs in valid UTF-8, so the item can be opened but does not hold text.
        store_.set(kService, c.key, std::string("\x01\xff\x80 noise\n\x7f", 11));
        break;
      case Damage::notADate:
        store_.set(kService, c.key, "not a date");
        break;
      case Damage::folder:
        // The file has to go first, since a directory can't be created where a regular file
        // stands. The inner folder makes the new one non-empty, so a plain remove would not get
        // rid of it.
        std::filesystem::remove(file);
        std::filesystem::create_directories(file / "inner");
        break;
    }
    const auto read = makeStorage()->credentials();
    ASSERT_TRUE(read.has_value()) << "the account is kept";
    if (c.refreshTokenKept) {
      EXPECT_EQ(read->refreshToken.rawValue, "refresh");
      // Holds even when just the user id was damaged and the access token was still readable: the
      // token is treated as lapsed, so that a refresh has to come first.
      EXPECT_EQ(read->accessToken.expirationDate, AccountKitStorageImpl::distantPast()) << "refreshed at first use";
    } else {
      EXPECT_EQ(read->refreshToken.rawValue, "");
      EXPECT_EQ(read->accessToken, (AccessToken{"access", Date{} + 1'700'000'000s})) << "valid until it lapses";
      EXPECT_EQ(read->userId.rawValue, "user-1");
    }
    // An item that is simply missing leaves nothing to set aside, so the case is left out here.
    if (c.how != Damage::missing) {
      EXPECT_FALSE(std::filesystem::is_directory(file)) << "a folder in the item's place is moved aside";
      bool setAside = false;
      for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "credentials"))
        setAside = setAside || entry.path().filename().string().find(".damaged-") != std::string::npos;
      EXPECT_TRUE(setAside) << "the damaged item is kept aside, not read again at every launch";
    }
  }
}

TEST(AccountStorageExpiryText, ReadsBackTheSameInstant) {
  // Besides a whole second, the instants cover a single nanosecond, the earliest date the storage
  // uses and a time before 1970. Five seconds before the epoch is 23:59:55 on the previous day,
  // which rounding towards zero could get wrong.
  for (const Date date :
       {Date{} + 1'700'000'000s, Date{} + 1'700'000'000s + 1ns, AccountKitStorageImpl::distantPast(), Date{} - 5s}) {
    const std::string text = AccountKitStorageImpl::formatExpirationDate(date);
    EXPECT_EQ(AccountKitStorageImpl::parseExpirationDate(text), date) << text;
  }
  // Nine fraction digits are written even when they are all zero.
  EXPECT_EQ(AccountKitStorageImpl::formatExpirationDate(Date{} + 1'700'000'000s), "2023-11-14T22:13:20.000000000Z");
  EXPECT_EQ(AccountKitStorageImpl::formatExpirationDate(AccountKitStorageImpl::distantPast()),
            "1700-01-01T00:00:00.000000000Z");
  // The whole text has to be used up; a valid beginning is not enough.
  EXPECT_FALSE(AccountKitStorageImpl::parseExpirationDate("2023-11-14T22:13:20.000000000Z trailing"));
}

TEST(AccountStorageExpiryText, ADamagedExpiryIsRefusedNotOverflowed) {
  // Seconds past what nanoseconds hold, and years outside them, overflowed the date library's
  // arithmetic (found by a launch on a container with every file damaged).
  for (const char* text :
       {"2023-11-14T22:13:999999999999Z", "2023-11-14T22:13:99999999999.Z", "1600-01-01T00:00:00.000000000Z",
        "9999-12-31T23:59:59.999999999Z", "2023-11-14T22:13:20.0000000000Z", "2023-11-14T22:13:20.Z",
        "2023-11-14T22:13:2Z", "2023-11-14 22:13:20Z", "", "Z"}) {
    // Signed 64-bit nanoseconds since 1970 reach from about 1677 to 2262, so the years 1600 and
    // 9999 are refused. The rest fail on form: ten fraction digits, a point with no digits, a
    // one-digit second, or a space in place of the T.
    EXPECT_FALSE(AccountKitStorageImpl::parseExpirationDate(text)) << text;
  }
  EXPECT_EQ(AccountKitStorageImpl::parseExpirationDate("2023-11-14T22:13:20Z"), Date{} + 1'700'000'000s);
  // A fraction may be shorter than the nine digits that are written, and its digits count by
  // position: ".5" is 500 ms, not 5 ns.
  EXPECT_EQ(AccountKitStorageImpl::parseExpirationDate("2023-11-14T22:13:20.5Z"), Date{} + 1'700'000'000s + 500ms);
  // 1678 is the first full year that fits, so refusing early dates must not reach this far.
  EXPECT_EQ(AccountKitStorageImpl::parseExpirationDate("1678-01-01T00:00:00Z"),
            Date{date::sys_days{date::year{1678} / date::January / 1}});
}

}  // namespace
}  // namespace orvik::account::test
