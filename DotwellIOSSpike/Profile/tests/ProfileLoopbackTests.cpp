// The profile screens over the app's own services against the in-process local services on
// loopback: a signed-in player creates the community profile from the card with a name and a
// photo from the library (a name another player holds is refused first), sees it in the header,
// then edits the name from the pencil; the services hold the name and serve the uploaded avatar.
#include "ProfileTestSupport.h"

#include <Profile/EditProfileView.h>
#include <Profile/ProfileView.h>

#include <Community/Account.h>
#include <Community/MurraBridgeImpl.h>
#include <Community/MyProfileStore.h>
#include <Community/PixelMurraProviders.h>
#include <Content/AccountManager.h>

#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/TestSupport/JPEGFixture.h>
#include <Platform/UI/Picker/ImagePickerController.h>
#include <Services/ServicesServer.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <span>

namespace dotwell::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ui::ImagePickerController;

/// A registered player whose token the local services issued.
class LoopbackAccountManager final : public AccountManager {
 public:
  std::string token;
  void accessToken(Completion completion) override { completion(token, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(token, nullptr); }
  bool isCurrentUserRegistered() const override { return true; }
};

class ProfileLoopbackTest : public ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    services_ = std::make_unique<services::ServicesServer>(services::ServicesOptions{
        .port = 0,
        .contentDir = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources" / "content",
        .stateDir = dir / "services-state"});
    services_->start();
    manager_->token = registerAccount("profile-loopback");
    AccountManager::setShared(manager_);
    AccountDependencies account;
    account.manager = manager_;
    Account::setShared(Account::make(std::move(account)));

    auto settings = std::make_shared<CommunityServiceSettings>();
    settings->developmentServicesBaseUrl = services_->baseUrl();
    MurraBridgeImpl::bootstrap({.documentsPath = std::nullopt, .defaults = &defaults, .services = settings});
    ASSERT_TRUE(MurraBridgeImpl::current());
    ProfileServices::setShared(makeProfileServices({}));

    photos_ = dir / "photos";
    fs::create_directories(photos_);
    const auto jpeg = platform::test::encodeTestJPEG(platform::test::JPEGKind::Baseline, 640, 480);
    platform::writeFileAtomically(photos_ / "beach.jpg", std::as_bytes(std::span(jpeg)));
    ImagePickerController::setPhotosFolder(photos_);
  }
  void TearDown() override {
    // The panels' timers and the library's last answers run out before anything goes.
    for (int i = 0; i < 50; ++i) {
      loop.loop().waitAndRun(10ms);
      advance(0.1);
    }
    host.reset();
    driver->settle();
    ImagePickerController::setPhotosFolder({});
    ProfileServices::setShared(nullptr);
    MyProfileStore::setShared(nullptr);
    MurraBridgeImpl::releaseShared();
    loop.runUntilIdle();
    Account::setShared(nullptr);
    AccountManager::setShared(nullptr);
    if (services_) services_->stop();
    ProfileFixture::TearDown();
  }

  std::string registerAccount(const std::string& installation) {
    platform::net::HTTPClient plain;
    platform::net::URLRequest signUp(*platform::net::URL::parse(services_->baseUrl() + "/account/anonymous/register"),
                                     "POST");
    signUp.headers.set("Content-Type", "application/json");
    signUp.body = R"({"app_key":"dotwell-dev","device_language":"en","device_type":"ios","installation_id":")" +
                  installation + R"("})";
    const auto registered = answered(plain.data(std::move(signUp)));
    EXPECT_EQ(registered.statusCode(), 200);
    return nlohmann::json::parse(registered.body).at("access_token").get<std::string>();
  }

  /// Steps the screens until `done` holds: the virtual clock moves in small steps, and only while
  /// the library and the services, which answer in real time, wait for something. Moved while
  /// they work, it would run out the library's waits (a profile action's, an avatar entry's) on a
  /// machine loaded enough to slow that work.
  void pacedUntil(const std::function<bool()>& done, const char* what) {
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!done()) {
      loop.loop().waitAndRun(10ms);
      if (platform::test::TestLoop::otherThreadsAreBlocked()) {
        advance(0.02);
      } else {
        settle();
      }
      ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "never happened: " << what;
    }
  }
  /// Runs `task` (a request of the test's own to the services) to its end without moving virtual
  /// time, which the screens and the library would otherwise see jump from timer to timer for as
  /// long as the request takes.
  template <typename T>
  T answered(platform::Task<T> task) {
    auto handle = platform::spawn(loop.executor(), std::move(task));
    loop.runUntil([&handle] { return handle.isDone(); });
    return loop.await(handle.value());
  }

  /// Another player, signed up on the same services, takes `name` for their own profile.
  void anotherPlayerTakes(const std::string& name) {
    platform::net::HTTPClient plain;
    platform::net::URLRequest put(*platform::net::URL::parse(services_->baseUrl() + "/social/profiles/me"), "PUT");
    put.headers.set("Content-Type", "application/json");
    put.headers.set("Authorization", "Bearer " + registerAccount("profile-loopback-other"));
    put.body = nlohmann::json{
        {"username", name},
        {"display_name", ""},
        {"profile_picture_file_id", ""},
        {"bio", ""},
        {"preferred_language",
         "en"}}.dump();
    const auto created = answered(plain.data(std::move(put)));
    ASSERT_EQ(created.statusCode(), 200) << created.body;  // a creation answers 200, as the library accepts
  }

  std::optional<DotwellProfile> profile() const { return ProfileServices::shared()->profile(); }

  std::unique_ptr<services::ServicesServer> services_;
  std::shared_ptr<LoopbackAccountManager> manager_ = std::make_shared<LoopbackAccountManager>();
  fs::path photos_;
};

TEST_F(ProfileLoopbackTest, ACommunityProfileIsCreatedWithAPhotoPastATakenNameAndItsNameEdited) {
  show(decl::AnyView(ProfileView()));
  pacedUntil(
      [] {
        return !MyProfileStore::shared().isFetching() &&
               ProfileServices::shared()->profileState() == MyProfileStore::ProfileState::noProfile;
      },
      "the signed-in player's missing profile");
  advance(1);
  ASSERT_TRUE(shows("profile.card"));

  ASSERT_NO_FATAL_FAILURE(anotherPlayerTakes("PixelFox"));
  pickPhoto("profile.card.avatar", photos_ / "beach.jpg");
  tap("profile.card.username");
  driver->deleteBackward(40);
  driver->typeText("pixelfox");
  settle();
  tap("profile.card.continue");
  pacedUntil([this] { return shows("profile.usernameError"); }, "the taken name's error");
  EXPECT_FALSE(profile()) << "nothing was created under a taken name";
  EXPECT_FALSE(notificationShown()) << "a taken name is not a failure";

  driver->typeText("2");
  settle();
  tap("profile.card.continue");
  pacedUntil([this] { return profile().has_value(); }, "the created profile");
  EXPECT_EQ(profile()->username, "pixelfox2");
  ASSERT_TRUE(profile()->pictureFileId) << "the photo went up with it";
  EXPECT_FALSE(notificationShown()) << "no failure was shown";

  // The avatar the header shows is the uploaded one, served by the local image host.
  std::optional<std::string> url;
  auto resolving = platform::spawn(loop.executor(), ProfileServices::shared()->avatarURL(*profile()->pictureFileId));
  pacedUntil([&resolving] { return resolving.isDone(); }, "the avatar's address");
  url = loop.await(resolving.value());
  ASSERT_TRUE(url);
  platform::net::HTTPClient plain;
  const auto served = answered(plain.data(platform::net::URLRequest(*platform::net::URL::parse(*url))));
  EXPECT_EQ(served.statusCode(), 200);
  EXPECT_TRUE(served.body.starts_with("\xFF\xD8\xFF")) << "a JPEG";
  pacedUntil([this] { return showsText("pixelfox2"); }, "the name in the header");

  const auto picture = profile()->pictureFileId;
  // The pencil opens the edit screen; a new name is saved to the services.
  tap("profile.pencil");
  // Its sheet comes up as the loop turns, which under load takes more than its animation's time.
  pacedUntil([this] { return shows("editProfile"); }, "the edit screen");
  tap("editProfile.username");
  driver->typeText("3");
  settle();
  tap("editProfile.save");
  pacedUntil([this] { return profile() && profile()->username == "pixelfox23"; }, "the edited name");
  EXPECT_EQ(profile()->pictureFileId, picture) << "the photo stays";
  EXPECT_FALSE(notificationShown());
}

}  // namespace
}  // namespace dotwell::test
