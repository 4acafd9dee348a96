// A damaged credential never replaces the account: each credential item of a used account (an
// anonymous one, and one signed in with a provider) damaged each way, or all of them lost with
// their folder, and the next launch asked for a token with the access token still valid and
// with it due. The launch keeps the same account (the same user, no new registration), or, when
// the session cannot be kept, says so to its observers and keeps the account's user: the
// device's pictures never end up under an account the person no longer has.
#include "AccountKitFixture.h"

#include <Services/ServicesServer.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

namespace orvik::account::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

enum class Damage { truncated, emptied, randomBytes, folder };
enum class Outcome { sameAccount, personTold };

constexpr const char* kItems[] = {"Orvik_AccountV2_AccessToken", "Orvik_AccountV2_AccessTokenExpirationDate",
                                  "Orvik_AccountV2_RefreshToken", "Orvik_AccountV2_UserId"};

class AccountCredentialDamageTests : public AccountKitFixture {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.path() / "content");
    server_ = std::make_unique<dotwell::services::ServicesServer>(dotwell::services::ServicesOptions{
        .port = 0, .contentDir = dir_.path() / "content", .stateDir = dir_.path() / "state"});
    server_->start();
  }
  void TearDown() override {
    server_->stop();
    AccountKitFixture::TearDown();
  }

  std::string accountURL() const { return server_->baseUrl() + "/account"; }

  /// The file of the item `key` in the credential store.
  fs::path itemFile(std::string_view key) const {
    std::string name;
    for (unsigned char c : AccountKitStorageImpl::kCredentialService) name += fmt::format("{:02x}", c);
    name += '.';
    for (unsigned char c : key) name += fmt::format("{:02x}", c);
    return store_.folder() / name;
  }

  void damage(std::string_view key, Damage how) {
    const fs::path file = itemFile(key);
    ASSERT_TRUE(fs::is_regular_file(file)) << key;
    const auto size = fs::file_size(file);
    switch (how) {
      case Damage::truncated:
        fs::resize_file(file, size / 2);
        break;
      case Damage::emptied:
        fs::resize_file(file, 0);
        break;
      case Damage::randomBytes:
        std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string("\x01\xff\x80 noise\n\x7f\x00z", 13);
        break;
      case Damage::folder:
        fs::remove(file);
        fs::create_directories(file / "inner");
        break;
    }
  }

  /// A used account on this container: its user, with the account state fetched once.
  std::string useAnAccount(bool withProvider) {
    auto kit = makeKit(accountURL());
    if (withProvider) {
      EXPECT_FALSE(
          loop_.await(kit->signInWithAuthenticationProvider(AuthenticationProvider::google, "local.google.ada")));
    } else {
      loop_.await(kit->getAccessToken());
      loop_.await(kit->refreshAccountInfo());
    }
    EXPECT_TRUE(kit->storage()->accountState() && kit->storage()->accountState()->userId);
    return *kit->accountInfo().userId();
  }

  /// The next launch asks for a token (and uses it) and tells what became of the account.
  Outcome nextLaunch(const std::string& user, bool tokenDue) {
    if (tokenDue) loop_.clock().advance(23h);
    auto kit = makeKit(accountURL());
    const auto before = observer_->infos().size();
    const std::exception_ptr failure = failureOf(kit->getAccessToken());
    EXPECT_EQ(kit->accountInfo().userId(), user) << "the account's user is kept";
    if (!failure) {
      EXPECT_FALSE(kit->accountInfo().sessionUnrecoverable());
      // The token answered is the account's: the service takes it.
      EXPECT_EQ(loop_.await(kit->refreshAccountInfo()).userId(), user);
      return Outcome::sameAccount;
    }
    EXPECT_EQ(serviceErrorCase(failure), AccountKitServiceError::Case::invalidRefreshToken);
    EXPECT_TRUE(kit->accountInfo().sessionUnrecoverable());
    const auto infos = observer_->infos();
    EXPECT_TRUE(infos.size() > before && infos.back().sessionUnrecoverable()) << "the observers are told";
    return Outcome::personTold;
  }

  std::unique_ptr<dotwell::services::ServicesServer> server_;
};

TEST_F(AccountCredentialDamageTests, EachDamagedItemKeepsTheAccountOrTellsThePerson) {
  const struct {
    const char* key;  // none: the whole credentials folder lost
    Damage how;
    bool tokenDue;
    Outcome expected;
  } cases[] = {
      // The refresh token: a valid access token keeps the session; once it is due the session
      // cannot be kept, and the person is told instead of being given a new account.
      {"Orvik_AccountV2_RefreshToken", Damage::truncated, false, Outcome::sameAccount},
      {"Orvik_AccountV2_RefreshToken", Damage::emptied, false, Outcome::sameAccount},
      {"Orvik_AccountV2_RefreshToken", Damage::randomBytes, false, Outcome::sameAccount},
      {"Orvik_AccountV2_RefreshToken", Damage::folder, false, Outcome::sameAccount},
      {"Orvik_AccountV2_RefreshToken", Damage::truncated, true, Outcome::personTold},
      {"Orvik_AccountV2_RefreshToken", Damage::emptied, true, Outcome::personTold},
      {"Orvik_AccountV2_RefreshToken", Damage::randomBytes, true, Outcome::personTold},
      {"Orvik_AccountV2_RefreshToken", Damage::folder, true, Outcome::personTold},
      // The other items are recovered from the account with the refresh token.
      {"Orvik_AccountV2_AccessToken", Damage::truncated, false, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessToken", Damage::emptied, false, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessToken", Damage::randomBytes, true, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessToken", Damage::folder, false, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::truncated, false, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::emptied, true, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::randomBytes, false, Outcome::sameAccount},
      {"Orvik_AccountV2_AccessTokenExpirationDate", Damage::folder, true, Outcome::sameAccount},
      {"Orvik_AccountV2_UserId", Damage::truncated, false, Outcome::sameAccount},
      {"Orvik_AccountV2_UserId", Damage::emptied, true, Outcome::sameAccount},
      {"Orvik_AccountV2_UserId", Damage::randomBytes, false, Outcome::sameAccount},
      {"Orvik_AccountV2_UserId", Damage::folder, true, Outcome::sameAccount},
      // Every item lost with the folder: the account's user is still known from its state.
      {nullptr, Damage::folder, false, Outcome::personTold},
      {nullptr, Damage::folder, true, Outcome::personTold},
  };
  for (const bool withProvider : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(fmt::format("{} {} damaged way {}, token {}", withProvider ? "provider" : "anonymous",
                               c.key ? c.key : "every item", static_cast<int>(c.how), c.tokenDue ? "due" : "valid"));
      store_.removeAll(AccountKitStorageImpl::kCredentialService);
      defaults_.remove("Orvik_AccountV2_AccountStateJSON");
      const std::string user = useAnAccount(withProvider);
      if (c.key) {
        damage(c.key, c.how);
      } else {
        for (const char* key : kItems) fs::remove(itemFile(key));
      }
      EXPECT_EQ(nextLaunch(user, c.tokenDue), c.expected);
      if (c.key) {
        EXPECT_FALSE(fs::is_directory(itemFile(c.key))) << "a folder in the item's place is set aside";
      }
    }
  }
}

// A user id cut short is not taken for the account's: it is set aside and the account's own user
// id comes back with the next refresh, so the state fetch agrees with the service again.
TEST_F(AccountCredentialDamageTests, AUserIdCutShortIsRecoveredFromTheAccount) {
  const std::string user = useAnAccount(true);
  damage("Orvik_AccountV2_UserId", Damage::truncated);
  auto kit = makeKit(accountURL());
  EXPECT_EQ(loop_.await(kit->refreshAccountInfo()).userId(), user);
  EXPECT_EQ(store_.getString(AccountKitStorageImpl::kCredentialService, "Orvik_AccountV2_UserId"), user);
  for (const auto& line : logger_->lines())
    EXPECT_EQ(line.message.find("RefreshAccountInfo failed"), std::string::npos) << line.message;
}

}  // namespace
}  // namespace orvik::account::test
