// The launch loader: the colour reveal and the hand-over on success, the retry button and its
// scale, and which load errors are logged and recorded.
#include "OnboardingFixture.h"

#include <Shell/MurraBootstrapRecoveryState.h>
#include <Shell/Onboarding/OnboardingLaunchLoader.h>

#include <DynamicScreenCore/DynamicScreenError.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/Vendors/ConsentFormPanel.h>

#include <filesystem>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;
using Loader = orvik::OrvikLoaderViewModel;

class OnboardingLaunchLoaderTest : public ShellViewFixture {
 protected:
  void SetUp() override {
    ShellViewFixture::SetUp();
    // The colour icon: solid red, so the revealed part is the red part of the icon's row.
    platform::ui::Bitmap red(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) red.setPixel(x, y, {255, 0, 0, 255});
    platform::createPrivateFolder(dir / "package" / "images");
    red.writePNG(dir / "package" / "images" / "launch_icon_color.png");
  }
  void showLoader() { show(decl::AnyView(OnboardingLaunchLoader(model, 0.05, 128))); }
  /// The revealed fraction of the icon (128 points wide, centred): its red share on the middle row.
  double revealed() {
    int reds = 0;
    for (int x = 0; x < 128; ++x) {
      const auto p = driver.pixel(187.5 - 64 + x + 0.5, 406);
      if (p.r > 200 && p.g < 80) ++reds;
    }
    return reds / 128.0;
  }
  void setState(Loader::LoaderState state) {
    model->state.set(std::move(state));
    settle();
  }

  std::shared_ptr<Loader> model = std::make_shared<Loader>();
  int completions = 0;
};

TEST_F(OnboardingLaunchLoaderTest, TheColourGrowsOverTheWholeIconThenHandsOverOnSuccess) {
  showLoader();
  EXPECT_NEAR(revealed(), 0.05, 0.02);
  driver.advance(1.0);
  EXPECT_NEAR(revealed(), 0.05 + (1 - 0.05) / 2, 0.03) << "linear over 2 s";

  // Success before the reveal ends: from where it is to the whole icon in 0.3 s, then hand-over.
  setState(Loader::LoadSuccess{[this] { ++completions; }});
  driver.advance(0.29);
  EXPECT_EQ(completions, 0);
  driver.advance(0.02);
  EXPECT_EQ(completions, 1);
  EXPECT_NEAR(revealed(), 1.0, 0.02);
  driver.advance(3);
  EXPECT_EQ(completions, 1);
}

// The launch screen at the reveal's end, on a phone and a pad, while the consent form waits over it
// and once it is answered: the colour covers the whole icon, with no grey band down its right edge,
// and the form promises no choice the app does not offer.
TEST_F(OnboardingLaunchLoaderTest, TheLaunchScreenAtTheRevealsEndWithTheConsentFormAndAfterIt) {
  const auto images = platform::test::sourceFolder(__FILE__) / "../../../../Resources/images";
  for (const char* name : {"launch_icon_grey.jpg", "launch_icon_color.png"})
    std::filesystem::copy_file(images / name, dir / "package" / "images" / name,
                               std::filesystem::copy_options::overwrite_existing);
  struct Case {
    const char* name;
    platform::DeviceProfile device;
  };
  for (Case c : {Case{"phone", platform::DeviceProfile::phone()}, Case{"pad", platform::DeviceProfile::pad()}}) {
    SCOPED_TRACE(c.name);
    c.device.scale = 1;
    platform::ui::TestDriver screen(loop, c.device);
    auto viewModel = std::make_shared<Loader>();
    screen.install(std::make_shared<decl::HostingView>(decl::AnyView(OnboardingLaunchLoader(viewModel, 0.05, 128))));
    screen.advance(OnboardingLaunchLoader::kRevealSeconds + 0.1);
    auto consent = std::make_shared<platform::vendors::ConsentFormPanel>(
        false, [](platform::vendors::ConsentChoice, std::string) {});
    consent->show();
    screen.settle();
    const auto golden = [&](const std::string& name) {
      return platform::test::matchesGoldenImage(screen.render(),
                                                platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
                                                std::filesystem::path(DOTWELL_ONBOARDING_ACTUAL_DIR) / (name + ".png"),
                                                {.pixel = 2, .looseShare = 0.002, .block = 3});
    };
    EXPECT_TRUE(golden(std::string("launch-") + c.name + "-consent"));
    ASSERT_TRUE(consent->button("consent.reject"));
    screen.tap(*consent->button("consent.reject"));
    screen.advance(0.5);
    EXPECT_TRUE(golden(std::string("launch-") + c.name + "-after-consent"));
  }
}

TEST_F(OnboardingLaunchLoaderTest, ASuccessThatIsGoneWithinTheCompletionTimeHandsNothingOver) {
  showLoader();
  setState(Loader::LoadSuccess{[this] { ++completions; }});
  driver.advance(0.1);
  setState(Loader::LoadStarted{});
  driver.advance(1);
  EXPECT_EQ(completions, 0);
}

TEST_F(OnboardingLaunchLoaderTest, TheRetryButtonShowsOnErrorsAtTheLoadersScaleAndRetries) {
  struct Case {
    platform::ui::Size screen;
    double scale;
  };
  for (const auto& c : {Case{{375, 812}, 1.0}, Case{{414, 896}, 414.0 / 375}, Case{{768, 1024}, 1024.0 / 812}}) {
    platform::ui::TestDriver sized(loop, platform::ui::TestDriver::customDevice(c.screen, 1));
    int retries = 0;
    auto viewModel = std::make_shared<Loader>();
    auto hosting = std::make_shared<decl::HostingView>(decl::AnyView(OnboardingLaunchLoader(viewModel, 0.05, 128)));
    sized.install(hosting);
    sized.settle();
    EXPECT_FALSE(hosting->findNode("launchLoader.retry"));
    viewModel->state.set(Loader::LoadError{std::make_exception_ptr(std::runtime_error("offline")), [&] { ++retries; }});
    sized.settle();
    hosting->updateNow();
    const auto* button = hosting->findNode("launchLoader.retry");
    ASSERT_TRUE(button);
    const auto frame = hosting->windowFrame(*button);
    EXPECT_NEAR(frame.width(), 200 * c.scale, 1) << c.screen.width;
    // Under the icon: its centre one icon side below the screen's.
    EXPECT_NEAR(frame.center().y, c.screen.height / 2 + 128 * c.scale, 2) << c.screen.width;
    sized.tap(frame.center());
    sized.advance(0.5);
    EXPECT_EQ(retries, 1) << c.screen.width;
  }
}

// A first launch on a full disk: the onboarding's configuration could not be stored and the
// community start-up waits for space. The one retry that goes on after space returns loads the
// configuration again too; a start-up that waited on anything else leaves the loader's own retry
// to the person.
TEST_F(OnboardingLaunchLoaderTest, TheStartUpGoingOnAfterAFullDiskLoadsAFailedConfigurationAgain) {
  using Failure = MurraBootstrapRecoveryState::Failure;
  struct Case {
    Failure waitedOn;
    int retries;
  };
  for (const auto& c : {Case{Failure::storageFull, 1}, Case{Failure::initialization, 0}}) {
    SCOPED_TRACE(c.waitedOn == Failure::storageFull ? "full disk" : "initialization");
    MurraBootstrapRecoveryState::resetShared();
    model = std::make_shared<Loader>();
    int retries = 0;
    model->state.set(Loader::LoadError{std::make_exception_ptr(std::runtime_error("not stored")), [&] { ++retries; }});
    showLoader();
    EXPECT_EQ(retries, 0) << "nothing before the start-up goes on";
    auto& recovery = MurraBootstrapRecoveryState::shared();
    recovery.failure = c.waitedOn;
    settle();
    recovery.dismiss();
    settle();
    EXPECT_EQ(retries, c.retries);
    // Loaded, a later start-up changes nothing.
    setState(Loader::LoadStarted{});
    recovery.failure = Failure::storageFull;
    recovery.dismiss();
    settle();
    EXPECT_EQ(retries, c.retries);
  }
}

TEST_F(OnboardingLaunchLoaderTest, EachErrorTextThatTurnsUpIsLoggedAndRecordedOnce) {
  OnboardingLogLines log("[Launch] OrvikLaunchView loadError: ");
  auto error = [](const std::string& text) {
    return Loader::LoadError{std::make_exception_ptr(std::runtime_error(text)), [] {}};
  };
  // An error already there when the loader shows is reported at once.
  model->state.set(error("first"));
  showLoader();
  const auto screenError = Loader::LoadError{
      std::make_exception_ptr(orvik::DynamicScreenError(orvik::DynamicScreenError::ErrorType::invalidConfiguration)),
      [] {}};
  setState(error("first"));   // the same text again: nothing
  setState(error("second"));  // another text: reported
  setState(Loader::LoadStarted{});
  setState(error("second"));  // back after the text went away: reported again
  setState(screenError);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "[Launch] OrvikLaunchView loadError: first",
                             "[Launch] OrvikLaunchView loadError: second",
                             "[Launch] OrvikLaunchView loadError: second",
                             "[Launch] OrvikLaunchView loadError: Invalid configuration",
                         }));
  const auto recorded = reporter->errors();
  ASSERT_EQ(recorded.size(), 4u);
  EXPECT_EQ(recorded[0].domain, "DotwellError");
  EXPECT_EQ(recorded[0].description, "first");
  EXPECT_EQ(recorded[0].userInfo.at("component"), "OrvikLaunchView");
  EXPECT_EQ(recorded[3].domain, "DynamicScreenCore.DynamicScreenError");
  EXPECT_EQ(OnboardingLaunchLoader::errorText(screenError),
            "DynamicScreenCore.DynamicScreenError:4:Invalid configuration");
  EXPECT_EQ(OnboardingLaunchLoader::errorText(Loader::LoadStarted{}), std::nullopt);
}

}  // namespace
}  // namespace dotwell::test
