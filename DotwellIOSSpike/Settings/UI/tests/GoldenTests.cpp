// Each settings screen drawn on a phone and on a tablet, compared with its reference image
// (DOTWELL_UPDATE_GOLDEN=1 rewrites them; check them by eye).
#include "SettingsUITestSupport.h"

#include <Settings/MusicPlayer.h>
#include <Settings/UI/ManageDataPanelView.h>
#include <Settings/UI/MusicSelectionView.h>
#include <Settings/UI/ProviderConflictPanelView.h>
#include <Settings/UI/SettingsView.h>
#include <Settings/UI/SignUpPanelView.h>

#include <Community/Account.h>
#include <TestSupport/QuietAccount.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Media/AudioEngine.h>
#include <Platform/Storage/Bundle.h>

namespace dotwell::test {
namespace {

// An account back end with nobody signed in. Each completion runs inside the call itself and
// observers are dropped, so no late answer can change a screen between showing it and drawing it.
class GoldenAccountManager final : public AccountManager {
 public:
  void accessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  void refreshAccessToken(Completion completion) override { completion(std::nullopt, nullptr); }
  bool isCurrentUserRegistered() const override { return false; }
  void addCurrentUserObserver(const std::shared_ptr<CurrentUserObserver>&) override {}
  void signInFrom(Provider, std::string, SignInCompletion completion) override { completion(nullptr, nullptr); }
  void signOut(ErrorCompletion completion) override { completion(nullptr); }
};

class SettingsGoldenTest : public SettingsUIFixture {
 protected:
  // Called once per device from the test's loop and not from `SetUp`, because the device differs.
  // It installs a new player and a new account each time, so nothing carries over from the phone
  // to the tablet.
  void prepare(const platform::DeviceProfile& device) {
    useDevice(device);
    // A complete profile puts the manage-data row into the settings image.
    SettingsUIServices::shared().profileComplete = [] { return true; };
    std::filesystem::create_directories(dir / "Caches");
    MusicPlayer::setShared(std::make_unique<MusicPlayer>(
        *settings, MusicPlayer::Configuration{"http://127.0.0.1:9/raw_files", &defaults, &platform::Bundle::main(),
                                              dir / "Caches", nullptr,
                                              std::make_shared<platform::media::AudioEngine>(
                                                  platform::media::AudioEngineOptions{{8000, 1}, 0, 512, true})}));
    account = quietAccount(std::make_shared<GoldenAccountManager>());
    Account::setShared(account);
  }
  void TearDown() override {
    // The views go first, while the account and the player they use still exist. The base fixture
    // goes last, since the player was built from its settings, defaults and directory.
    host.reset();
    Account::setShared(nullptr);
    account.reset();
    MusicPlayer::setShared(nullptr);
    SettingsUIFixture::TearDown();
  }
  // Supplies the scale and screen size that a panel expects from its surroundings. `SettingsView`
  // sets both for its own content and so is drawn without this.
  decl::AnyView scaled(decl::AnyView view) const {
    const Size screen{driver->device().screenWidth, driver->device().screenHeight};
    return view.environment<decl::DesignScaleKey>(scaleForScreen(screen)).environment<decl::ScreenSizeKey>(screen);
  }
  std::shared_ptr<Account> account;
};

TEST_F(SettingsGoldenTest, EveryScreenOnPhoneAndPad) {
  const struct {
    const char* name;
    platform::DeviceProfile device;
  } devices[] = {{"phone", platform::ui::TestDriver::customDevice({390, 844}, 1)},
                 {"pad", platform::ui::TestDriver::customDevice({768, 1024}, 1)}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.name);
    prepare(d.device);
    // The table holds functions and not views, so each view is built only after `prepare` has
    // installed the shared objects; the sign-up panel, for one, takes the shared account when it
    // is constructed.
    const struct {
      const char* name;
      std::function<decl::AnyView()> make;
    } screens[] = {
        {"settings", [] { return decl::AnyView(SettingsView([] {})); }},
        {"manage_data", [this] { return scaled(ManageDataPanelView([] {})); }},
        {"music_selection", [] { return decl::AnyView(MusicSelectionView([] {})); }},
        {"sign_up",
         [this] {
           // The panel dims what lies behind it, so a fixed colour underneath makes that part of
           // the image repeatable.
           return decl::ZStack({Color::rgb(246, 250, 255), scaled(SignUpPanelView())});
         }},
        {"provider_conflict",
         [this] {
           return decl::ZStack({Color::rgb(246, 250, 255), scaled(ProviderConflictPanelView({}, {}))});
         }},
    };
    for (const auto& s : screens) {
      SCOPED_TRACE(s.name);
      show(s.make());
      // Longer than the sign-up card's 0.3 s entrance, so the image shows its resting place.
      advance(0.5);
      // The reference name joins screen and device, as in "sign_up_pad"; five screens on two
      // devices make ten images.
      EXPECT_TRUE(matchesSettingsGolden(driver->render(), std::string(s.name) + "_" + d.name));
      clearScreen();
    }
  }
}

}  // namespace
}  // namespace dotwell::test
