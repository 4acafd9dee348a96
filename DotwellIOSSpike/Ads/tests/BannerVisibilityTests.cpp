// The banner coordinator over the facade built on a recording mediation: hosts in install order,
// suppressions on phone and pad, what the facade is told and what is logged.
#include <Overlay/BannerSlot.h>
#include <Overlay/BannerVisibilityCenter.h>

#include "AdsTestFacade.h"

#include <OrvikAdvertisingSDK/OrvikAdvertising.h>

#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Views/View.h>
#include <Platform/Vendors/ConsentPlatform.h>
#include <Platform/Vendors/CrashReporter.h>

#include <gtest/gtest.h>

#include <chrono>

namespace dotwell {
namespace {

class BannerMediation final : public ads_test::InstantAdsMediation {
 public:
  bool isInterstitialReady(const std::string&) const override { return false; }
  void showInterstitial(const std::optional<std::string>&, const std::optional<std::string>&,
                        orvik::MediationPresentation, std::function<void()>) override {}
  void showRewardedVideo(const std::optional<std::string>&, orvik::MediationPresentation,
                         std::function<void(bool)>) override {}
  void showAppOpen(const std::optional<std::string>&, orvik::MediationPresentation, std::function<void()>) override {}
  void showBanner(const std::string&, const std::optional<std::string>&, std::shared_ptr<platform::ui::View> container,
                  bool, orvik::MediationCompletion c) override {
    containers.push_back(container);
    completions.push_back(std::move(c));
  }
  void setBannerVisibility(const std::string&, bool displayed) override { visibility.push_back(displayed); }

  std::vector<std::shared_ptr<platform::ui::View>> containers;
  std::vector<orvik::MediationCompletion> completions;
  std::vector<bool> visibility;
};

struct BannerFixture {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<platform::vendors::CrashReporter> crash;
  std::unique_ptr<platform::UserDefaults> defaults;
  std::shared_ptr<BannerMediation> mediation = std::make_shared<BannerMediation>();

  BannerFixture() {
    platform::Container::setUp(dir.path());
    crash = std::make_shared<platform::vendors::CrashReporter>(dir.path() / "crash.json");
    platform::vendors::CrashReporter::setShared(crash);
    defaults = std::make_unique<platform::UserDefaults>("banner", dir.path());
    BannerVisibilityCenter::resetShared();
    orvik::OrvikAdvertising::setShared(nullptr);
    ads_test::startScriptedFacade(mediation, *defaults, std::nullopt, 1);
    loop.runUntilIdle();
  }
  ~BannerFixture() {
    BannerVisibilityCenter::resetShared();
    BannerVisibilityCenter::setShowsBanner(nullptr);
    orvik::OrvikAdvertising::setShared(nullptr);
    platform::vendors::CrashReporter::setShared(nullptr);
  }
  std::vector<std::string> bannerLines() const {
    std::vector<std::string> out;
    for (const auto& line : crash->logLines())
      if (line.rfind("[Ads] format=banner", 0) == 0) out.push_back(line.substr(20));
    return out;
  }
};

/// A screen of a text over a banner slot ("slot"), at a phone's size.
struct SlotScreen {
  explicit SlotScreen(BannerFixture& fixture) : f(fixture) {
    namespace decl = platform::ui::decl;
    host = std::make_shared<decl::HostingView>(decl::VStack(
        {decl::AnyView(decl::Text("screen")), decl::AnyView(BannerSlot()).accessibilityIdentifier("slot")}, 0));
    host->setFrame(platform::ui::Rect{0, 0, 390, 844});
  }
  /// Rebuilds, lays out and runs what that posts, a few rounds.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      host->updateNow();
      host->layoutIfNeeded();
      f.loop.runUntilIdle();
    }
  }
  BannerFixture& f;
  std::shared_ptr<platform::ui::decl::HostingView> host;
};

TEST(BannerVisibility, NewestLiveHostTakesTheBannerAndGetsItBack) {
  BannerFixture f;
  auto& center = BannerVisibilityCenter::shared();
  auto rootView = platform::ui::View::make<platform::ui::View>();
  auto gameView = platform::ui::View::make<platform::ui::View>();
  const auto root = platform::Uuid::random();
  const auto game = platform::Uuid::random();
  center.installHost(root, rootView);
  center.installHost(game, gameView);
  f.loop.runUntilIdle();
  ASSERT_EQ(f.mediation->containers.size(), 2u);
  EXPECT_EQ(f.mediation->containers[1], gameView);
  EXPECT_EQ(center.attachedHost(), game);

  // The first host's late display result is void; the second's is recorded.
  f.mediation->completions[0](std::nullopt);
  f.mediation->completions[1](orvik::AdsMediationError::sdk("no fill"));
  f.loop.runUntilIdle();

  center.installHost(root, rootView);  // again: moves to the top, no duplicate
  EXPECT_EQ(center.hostOrder(), (std::vector<platform::Uuid>{game, root}));
  center.uninstallHost(game);  // not attached any more: the banner stays
  EXPECT_EQ(center.attachedHost(), root);
  EXPECT_EQ(
      f.bannerLines(),
      (std::vector<std::string>{
          "phase=presentation_requested placement=QRZ_banner origin= error=none",
          "phase=visible placement=QRZ_banner origin= error=none",
          "phase=presentation_requested placement=QRZ_banner origin= error=none",
          "phase=presentation_failed placement=QRZ_banner origin= error=OrvikAdvertisingSDK.OrvikAdvertisingError:3",
          "phase=presentation_requested placement=QRZ_banner origin= error=none",
      }));
  // setBanner goes out on every update; "visible" was logged once.
  EXPECT_GE(f.mediation->visibility.size(), 4u);
}

// When a suppression ends every slot makes a new host at once, in no set order: the banner goes
// back to the screen it was on (a game's slot over the root view's), whichever host comes first.
TEST(BannerVisibility, AfterASuppressionTheBannerGoesBackToTheSlotOnTop) {
  BannerFixture f;
  auto& center = BannerVisibilityCenter::shared();
  const auto rootSlot = platform::Uuid::random(), gameSlot = platform::Uuid::random();
  struct Order {
    const char* name;
    bool gameFirst;
  };
  std::vector<std::shared_ptr<platform::ui::View>> views;
  const auto host = [&] {
    views.push_back(platform::ui::View::make<platform::ui::View>());
    return std::pair{platform::Uuid::random(), views.back()};
  };
  auto root = host(), game = host();
  center.installHost(root.first, root.second, rootSlot);
  center.installHost(game.first, game.second, gameSlot);
  f.loop.runUntilIdle();
  ASSERT_EQ(center.attachedHost(), game.first);
  for (const Order order : {Order{"the root's host first", false}, Order{"the game's host first", true}}) {
    SCOPED_TRACE(order.name);
    center.uninstallHost(root.first);
    center.uninstallHost(game.first);
    root = host();
    game = host();
    if (order.gameFirst) {
      center.installHost(game.first, game.second, gameSlot);
      center.installHost(root.first, root.second, rootSlot);
    } else {
      center.installHost(root.first, root.second, rootSlot);
      center.installHost(game.first, game.second, gameSlot);
    }
    f.loop.runUntilIdle();
    EXPECT_EQ(center.attachedHost(), game.first);
    EXPECT_EQ(center.hostOrder(), (std::vector<platform::Uuid>{root.first, game.first}));
    EXPECT_EQ(f.mediation->containers.back(), game.second) << "the banner is placed in the game's host";
  }
  // A slot seen for the first time goes on top.
  auto editor = host();
  center.installHost(editor.first, editor.second, platform::Uuid::random());
  EXPECT_EQ(center.attachedHost(), editor.first);
}

TEST(BannerVisibility, SuppressionsHideUntilTheLastEndsAndPhoneOnlyOnesSkipThePad) {
  BannerFixture f;
  auto& center = BannerVisibilityCenter::shared();
  auto view = platform::ui::View::make<platform::ui::View>();
  center.installHost(platform::Uuid::random(), view);
  BannerSuppression gift(BannerSuppressionReason::gift, true);
  BannerSuppression streak(BannerSuppressionReason::streak, true);
  BannerSuppression onboarding(BannerSuppressionReason::onboarding, false);

  gift.sync(true, true);  // phone-only on a pad: nothing
  EXPECT_FALSE(center.isSuppressed.get());
  gift.sync(true, false);
  streak.sync(true, false);
  EXPECT_TRUE(center.isSuppressed.get());
  EXPECT_EQ(f.mediation->visibility.back(), false);
  gift.release();
  EXPECT_TRUE(center.isSuppressed.get());
  streak.release();
  EXPECT_FALSE(center.isSuppressed.get());
  EXPECT_EQ(f.mediation->visibility.back(), true);

  onboarding.sync(true, true);  // not phone-only: holds on a pad
  EXPECT_TRUE(onboarding.holdsToken());
  onboarding.sync(false, true);
  EXPECT_FALSE(onboarding.holdsToken());
  EXPECT_TRUE(center.suppressions().empty());
  EXPECT_EQ(bannerSuppressionReasonFromString("confirmation"), BannerSuppressionReason::confirmation);
  EXPECT_EQ(bannerSuppressionReasonFromString("Confirmation"), std::nullopt);
}

TEST(BannerVisibility, AdminOverrideOffAttachesNothingAndHides) {
  BannerFixture f;
  BannerVisibilityCenter::setShowsBanner([] { return false; });
  auto& center = BannerVisibilityCenter::shared();
  auto view = platform::ui::View::make<platform::ui::View>();
  center.installHost(platform::Uuid::random(), view);
  EXPECT_TRUE(f.mediation->containers.empty());
  EXPECT_EQ(f.mediation->visibility.back(), false);
}

TEST(BannerVisibility, SlotsHostTheBannerAndSuppressedPanelsEmptyThemOnPhoneNotPad) {
  struct Case {
    platform::DeviceProfile::Idiom idiom;
    bool panelHides;
    double slotHeight;
  };
  const auto saved = platform::DeviceProfile::current();
  for (const auto& c :
       {Case{platform::DeviceProfile::Idiom::Phone, true, 50}, Case{platform::DeviceProfile::Idiom::Pad, false, 90}}) {
    auto profile = saved;
    profile.idiom = c.idiom;
    platform::DeviceProfile::setCurrent(profile);
    BannerFixture f;
    auto& center = BannerVisibilityCenter::shared();
    const auto screen = [](bool panel) {
      namespace decl = platform::ui::decl;
      std::vector<decl::AnyView> column{decl::AnyView(decl::Text("screen")), decl::AnyView(BannerSlot())};
      if (panel) column.push_back(bannerSuppressed(decl::Text("panel"), BannerSuppressionReason::confirmation));
      return decl::AnyView(decl::VStack(std::move(column)));
    };
    auto host = std::make_shared<platform::ui::decl::HostingView>(screen(false));
    host->setFrame(platform::ui::Rect{0, 0, 390, 844});
    host->updateNow();
    host->layoutIfNeeded();
    f.loop.runUntilIdle();
    ASSERT_EQ(f.mediation->containers.size(), 1u);
    EXPECT_EQ(center.hostOrder().size(), 1u);
    EXPECT_DOUBLE_EQ(f.mediation->containers[0]->bounds().size.height, c.slotHeight);

    host->setRootView(screen(true));
    host->updateNow();
    f.loop.runUntilIdle();
    host->updateNow();
    EXPECT_EQ(center.isSuppressed.get(), c.panelHides);
    EXPECT_EQ(center.hostOrder().empty(), c.panelHides);  // an empty slot uninstalls its host
    EXPECT_EQ(f.mediation->visibility.back(), !c.panelHides);

    host->setRootView(screen(false));
    host->updateNow();
    f.loop.runUntilIdle();
    host->updateNow();
    f.loop.runUntilIdle();
    EXPECT_FALSE(center.isSuppressed.get());
    EXPECT_EQ(center.hostOrder().size(), 1u);
    EXPECT_EQ(f.mediation->visibility.back(), true);
    // After a suppression the slot makes a new host, which places the banner again.
    EXPECT_EQ(f.mediation->containers.size(), c.panelHides ? 2u : 1u);
  }
  platform::DeviceProfile::setCurrent(saved);
}

// A failed display is recorded and logged and changes nothing else: the slot keeps its room, the
// facade is still told the banner is visible (it shows the next ad its refresh fills), and the
// same host is not placed again.
TEST(BannerVisibility, AFailedDisplayIsRecordedAndChangesNothingElse) {
  BannerFixture f;
  SlotScreen screen(f);
  const auto settle = [&] { screen.settle(); };
  settle();
  ASSERT_EQ(f.mediation->completions.size(), 1u);
  EXPECT_DOUBLE_EQ(f.mediation->containers[0]->bounds().size.height, 50);
  const auto toldBefore = f.mediation->visibility.size();

  f.mediation->completions[0](orvik::AdsMediationError::sdk("no fill"));
  settle();
  const auto lines = f.bannerLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(
      lines.back().rfind(
          "phase=presentation_failed placement=QRZ_banner origin= error=OrvikAdvertisingSDK.OrvikAdvertisingError:", 0),
      0u)
      << lines.back();
  EXPECT_DOUBLE_EQ(f.mediation->containers[0]->bounds().size.height, 50) << "the slot keeps its room";
  ASSERT_GT(f.mediation->visibility.size(), toldBefore);
  EXPECT_TRUE(f.mediation->visibility.back()) << "the banner stays visible";
  settle();
  EXPECT_EQ(f.mediation->completions.size(), 1u) << "a failed display is not retried by itself";
}

// Where no banner can come (the facade not there or not ready to load, as for a person who refused
// the consent) the slot keeps no empty band, its host still installed; once ads can load it takes
// its room and the banner.
TEST(BannerVisibility, NoBandWhereNoBannerCanComeAndTheRoomOnceItCan) {
  BannerFixture f;
  orvik::OrvikAdvertising::setShared(nullptr);
  BannerVisibilityCenter::resetShared();
  SlotScreen screen(f);
  const auto settle = [&] { screen.settle(); };
  const auto host = screen.host;
  settle();
  auto& center = BannerVisibilityCenter::shared();
  EXPECT_FALSE(center.canShowBanner.get());
  ASSERT_TRUE(host->findNode("slot"));
  EXPECT_DOUBLE_EQ(host->windowFrame(*host->findNode("slot")).height(), 0) << "no empty band";
  EXPECT_EQ(center.hostOrder().size(), 1u) << "the host stays installed";

  // The advertising start's readiness catches up with an attach and an update.
  ads_test::startScriptedFacade(f.mediation, *f.defaults, std::nullopt, 1);
  f.loop.runUntilIdle();
  center.attachTopmostLiveHost();
  center.updateVisibility();
  settle();
  f.loop.advance(std::chrono::milliseconds(300));  // the room opens eased
  settle();
  EXPECT_TRUE(center.canShowBanner.get());
  EXPECT_DOUBLE_EQ(host->windowFrame(*host->findNode("slot")).height(), 50);
  ASSERT_EQ(f.mediation->containers.size(), 1u);
  EXPECT_DOUBLE_EQ(f.mediation->containers[0]->bounds().size.height, 50);

  // The admin override off: no banner can come, so no band either.
  BannerVisibilityCenter::setShowsBanner([] { return false; });
  center.updateVisibility();
  settle();
  EXPECT_DOUBLE_EQ(host->windowFrame(*host->findNode("slot")).height(), 0);
}

}  // namespace
}  // namespace dotwell
