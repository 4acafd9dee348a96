#pragma once
// What the kit's tests share: a virtual-clock loop and a test driver on a small phone, the kit's
// feedback recorded (the click and the default-tap wrapper logged in order, haptics through a
// real haptics player over a private settings store, as the haptic device records them), a fresh
// panel center and loading panel, and helpers to render and compare with reference PNGs.
#include <Overlay/KitFeedback.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayScene.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PanelHostWindow.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Media/HapticDevice.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>
#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dotwell::test {

namespace decl = platform::ui::decl;
using platform::ui::Bitmap;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Size;

/// The feedback log: "click" and "default-tap" in the order asked; haptics go on to the real
/// player, so the haptic device records the impacts.
class RecordingFeedback final : public KitFeedback {
 public:
  explicit RecordingFeedback(std::vector<std::string>& log) : log_(log) {}
  void playClick() override { log_.push_back("click"); }
  void withDefaultTap(const std::function<void()>& action) override {
    log_.push_back("default-tap");
    KitFeedback::withDefaultTap(action);
  }

 private:
  std::vector<std::string>& log_;
};

class OverlayFixture : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"overlay-test", dir / "prefs"};
  SettingsStore* settings = nullptr;
  std::vector<std::string> log;
  platform::ui::TestDriver driver{loop, platform::ui::TestDriver::customDevice({375, 667}, 1)};
  std::shared_ptr<decl::HostingView> host;

  void SetUp() override {
    platform::media::HapticDevice::shared().reset();
    auto store = std::make_unique<SettingsStore>(defaults, [](bool) {});
    settings = store.get();
    SettingsStore::setShared(std::move(store));
    HapticsPlayer::setShared(std::make_unique<HapticsPlayer>(*settings));
    platform::media::HapticDevice::shared().clearRequests();
    KitFeedback::setShared(std::make_unique<RecordingFeedback>(log));
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    OverlayScene::setAvailable(true);
  }
  void TearDown() override {
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    OverlayScene::setAvailable(true);
    KitFeedback::setShared(nullptr);
    SFXPlayer::setShared(nullptr);  // a test may have put one over this fixture's settings
    HapticsPlayer::setShared(nullptr);
    SettingsStore::setShared(nullptr);
    platform::media::HapticDevice::shared().reset();
  }

  /// Shows `root` full screen in the app's (bottom) window.
  decl::HostingView& show(decl::AnyView root) {
    host = std::make_shared<decl::HostingView>(std::move(root));
    driver.install(host);
    settle();
    return *host;
  }
  /// Runs posted rebuilds (and what they post) without moving time, in every hosting view.
  void settle() {
    for (int i = 0; i < 3; ++i) {
      driver.settle();
      if (host && host->hasPendingUpdate()) host->updateNow();
      if (auto w = PanelCenter::hostWindow(); w && w->hostingView()->hasPendingUpdate()) w->hostingView()->updateNow();
    }
    driver.settle();
  }
  void advance(double seconds) {
    driver.advance(seconds);
    settle();
  }
  /// The slot's hosting view (throws when no host window is up).
  decl::HostingView& slotHost() {
    auto w = PanelCenter::hostWindow();
    if (!w) throw std::runtime_error("no panel host window");
    return *w->hostingView();
  }
  bool slotShowsText(std::string_view text) {
    auto w = PanelCenter::hostWindow();
    return w && w->hostingView()->findText(text) != nullptr;
  }
  Point slotTextCenter(std::string_view text) {
    auto& h = slotHost();
    auto* n = h.findText(text);
    if (!n) throw std::runtime_error("no text " + std::string(text));
    return h.windowFrame(*n).center();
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
  void press(Point p) {
    driver.touches().down(1, p);
    settle();
  }
  void release(Point p) {
    driver.touches().up(1, p);
    settle();
  }
  void tap(Point p) {
    press(p);
    release(p);
  }
};

inline bool near(const Bitmap::RGBA& a, const Color& c, int tolerance = 3) {
  const auto channel = [](double v) { return static_cast<int>(v * 255 + 0.5); };
  return std::abs(int{a.r} - channel(c.red)) <= tolerance && std::abs(int{a.g} - channel(c.green)) <= tolerance &&
         std::abs(int{a.b} - channel(c.blue)) <= tolerance;
}

inline std::filesystem::path goldenDirectory() {
  return platform::test::sourceFolder(__FILE__) / "golden";
}

/// Compares `actual` with tests/golden/<name>.png, per channel within `tolerance`; up to
/// `looseShare` of the pixels may differ more (text, whose edges move with font hinting). Always
/// writes the actual image under the build folder; DOTWELL_UPDATE_GOLDEN=1 rewrites the reference.
inline ::testing::AssertionResult matchesGolden(const Bitmap& actual, const std::string& name, double looseShare = 0,
                                                int tolerance = 2) {
  return platform::test::matchesGoldenImage(
      actual, goldenDirectory() / (name + ".png"), std::filesystem::path(DOTWELL_OVERLAY_ACTUAL_DIR) / (name + ".png"),
      {.pixel = tolerance, .looseShare = looseShare, .alwaysWriteActual = true});
}

}  // namespace dotwell::test
