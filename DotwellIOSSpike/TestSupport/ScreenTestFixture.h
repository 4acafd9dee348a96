#pragma once
// What the app's screen tests share: a virtual-clock loop and a test driver, a private folder and
// settings store, the app's haptics player over that store (the haptic device records the
// impacts), the kit's feedback recorded or left to the players, a fresh panel center and loading
// panel, and helpers to show a screen, let it settle, find its views in every shown window, tap
// them and compare what they draw with a golden image.
//
// Header only, for the test targets of the roles above the UI kit (each links DotwellOverlay,
// which brings the settings players). Lives on the main run loop, as the tests do.
#include <Overlay/KitFeedback.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayScene.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PanelHostWindow.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>
#include <Settings/SettingsStore.h>
#include <TestSupport/ShownViews.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Media/HapticDevice.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dotwell::test {

/// The kit's feedback as a log: "click", and "default-tap" when asked to record it, in the order
/// asked; haptics go on to the real player, so the haptic device records the impacts.
class RecordingFeedback final : public KitFeedback {
 public:
  RecordingFeedback(std::vector<std::string>& log, bool recordsDefaultTap)
      : log_(log), recordsDefaultTap_(recordsDefaultTap) {}
  void playClick() override { log_.push_back("click"); }
  void withDefaultTap(const std::function<void()>& action) override {
    if (recordsDefaultTap_) log_.push_back("default-tap");
    KitFeedback::withDefaultTap(action);
  }

 private:
  std::vector<std::string>& log_;
  bool recordsDefaultTap_;
};

class ScreenTestFixture : public ::testing::Test {
 protected:
  /// What the kit's feedback does in these tests.
  enum class Feedback {
    Players,               // the real players (the click goes to the sound player)
    Clicks,                // "click" logged
    ClicksAndDefaultTaps,  // "click" and "default-tap" logged
  };

  ScreenTestFixture(const std::string& defaultsName, platform::DeviceProfile device, Feedback feedback)
      : defaults(defaultsName, dir / "prefs"),
        driver(std::make_unique<platform::ui::TestDriver>(loop, device)),
        feedback_(feedback) {}

  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults;
  SettingsStore* settings = nullptr;
  /// What the recording feedback logged.
  std::vector<std::string> feedbackLog;
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<platform::ui::decl::HostingView> host;

  /// A new driver on `device`, made the current device, with fresh services over it.
  void useDevice(platform::DeviceProfile device) {
    host.reset();
    driver = std::make_unique<platform::ui::TestDriver>(loop, device);
    platform::DeviceProfile::setCurrent(device);
    installServices();
  }
  /// Fresh settings store, players, feedback, panel center and loading panel.
  void installServices() {
    platform::media::HapticDevice::shared().reset();
    auto store = std::make_unique<SettingsStore>(defaults, [](bool) {});
    settings = store.get();
    SettingsStore::setShared(std::move(store));
    HapticsPlayer::setShared(std::make_unique<HapticsPlayer>(*settings));
    SFXPlayer::setShared(nullptr);
    platform::media::HapticDevice::shared().clearRequests();
    if (feedback_ == Feedback::Players) {
      KitFeedback::setShared(nullptr);
    } else {
      KitFeedback::setShared(
          std::make_unique<RecordingFeedback>(feedbackLog, feedback_ == Feedback::ClicksAndDefaultTaps));
    }
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    OverlayScene::setAvailable(true);
  }
  /// Everything `installServices` put up goes again; the screen and the driver first.
  void TearDown() override {
    host.reset();
    driver.reset();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    OverlayScene::setAvailable(true);
    KitFeedback::setShared(nullptr);
    SFXPlayer::setShared(nullptr);  // a test may have put one over this fixture's settings
    HapticsPlayer::setShared(nullptr);
    SettingsStore::setShared(nullptr);
    platform::media::HapticDevice::shared().reset();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }

  /// Shows `root` full screen in the app's (bottom) window, in place of the screen shown before.
  platform::ui::decl::HostingView& show(platform::ui::decl::AnyView root) {
    clearScreen();
    host = std::make_shared<platform::ui::decl::HostingView>(std::move(root));
    driver->install(host);
    settle();
    return *host;
  }
  /// Takes the shown screen out of the tree (its disappear actions run, its observations end).
  void clearScreen() {
    if (!host) return;
    host->setRootView(platform::ui::decl::EmptyView());
    settle();
  }
  /// Runs posted rebuilds (and what they post) without moving time, in the screen and the panel
  /// slot's window.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      driver->settle();
      if (host && host->hasPendingUpdate()) host->updateNow();
      if (auto w = PanelCenter::hostWindow(); w && w->hostingView()->hasPendingUpdate()) w->hostingView()->updateNow();
    }
    driver->settle();
  }
  void advance(double seconds) {
    driver->advance(seconds);
    settle();
  }

  /// The hosting views of every window shown, bottom first (presentations are windows of their own).
  std::vector<platform::ui::decl::HostingView*> hosts() const { return shownHosts(); }
  /// The topmost node with this identifier (or text), in any shown window; null when none.
  std::pair<platform::ui::decl::HostingView*, platform::ui::decl::Node*> lookup(std::string_view key,
                                                                                bool byText = false) const {
    return findShown(key, byText);
  }
  bool shows(std::string_view identifier) const { return lookup(identifier).second != nullptr; }
  bool showsText(std::string_view text) const { return lookup(text, true).second != nullptr; }
  /// Where the node with this identifier (or text) is in its window; throws when none shows.
  platform::ui::Rect frameOf(std::string_view key, bool byText = false) const { return shownFrame(key, byText); }
  platform::ui::Point centerOf(std::string_view key, bool byText = false) const {
    return frameOf(key, byText).center();
  }
  void tap(std::string_view identifier) {
    driver->tap(centerOf(identifier));
    settle();
  }
  void tapText(std::string_view text) {
    driver->tap(centerOf(text, true));
    settle();
  }
  /// Impacts felt since the last call.
  std::vector<platform::media::ImpactStyle> impacts() {
    std::vector<platform::media::ImpactStyle> out;
    auto& device = platform::media::HapticDevice::shared();
    for (const auto& r : device.feedback()) {
      if (r.kind == platform::media::HapticRequest::Kind::Impact) out.push_back(*r.style);
    }
    device.clearRequests();
    return out;
  }

 private:
  Feedback feedback_;
};

/// Compares `actual` with `goldenFolder`/<name>.png as the screens' goldens are compared (2 per
/// channel, up to 2 % of the pixels looser for text edges), always writing what was drawn to
/// `actualFolder`/<name>.png; DOTWELL_UPDATE_GOLDEN=1 rewrites the reference.
inline ::testing::AssertionResult matchesScreenGolden(const platform::ui::Bitmap& actual,
                                                      const std::filesystem::path& goldenFolder,
                                                      const std::filesystem::path& actualFolder,
                                                      const std::string& name) {
  return platform::test::matchesGoldenImage(
      actual, goldenFolder / (name + ".png"), actualFolder / (name + ".png"),
      {.pixel = 2, .looseShare = 0.02, .block = -1, .alwaysWriteActual = true, .writeActualOnMismatch = true});
}

}  // namespace dotwell::test
