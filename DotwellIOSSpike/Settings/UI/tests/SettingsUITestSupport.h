#pragma once
// What the settings screens' tests share: a virtual-clock loop and a test driver on a phone, the
// kit's click recorded (haptics go on to a real haptics player over a private settings store, so
// the haptic device records the impacts), fresh panel center, loading panel and settings
// services, and helpers to show a screen, find and tap its views and compare it with a golden.
#include <Settings/UI/SettingsUIServices.h>

#include <Overlay/KitFeedback.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayScene.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PanelHostWindow.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Media/HapticDevice.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {

namespace decl = platform::ui::decl;
using platform::media::ImpactStyle;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Size;

class ClickLog final : public KitFeedback {
 public:
  explicit ClickLog(std::vector<std::string>& log) : log_(log) {}
  void playClick() override { log_.push_back("click"); }

 private:
  std::vector<std::string>& log_;
};

class SettingsUIFixture : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"settings-ui-test", dir / "prefs"};
  SettingsStore* settings = nullptr;
  std::vector<std::string> clicks;
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;

  void SetUp() override { useDevice(platform::DeviceProfile::phone()); }
  void useDevice(platform::DeviceProfile device) {
    host.reset();
    driver = std::make_unique<platform::ui::TestDriver>(loop, device);
    platform::DeviceProfile::setCurrent(device);
    platform::media::HapticDevice::shared().reset();
    auto store = std::make_unique<SettingsStore>(defaults, [](bool) {});
    settings = store.get();
    SettingsStore::setShared(std::move(store));
    HapticsPlayer::setShared(std::make_unique<HapticsPlayer>(*settings));
    platform::media::HapticDevice::shared().clearRequests();
    KitFeedback::setShared(std::make_unique<ClickLog>(clicks));
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    OverlayScene::setAvailable(true);
    SettingsUIServices::reset();
  }
  void TearDown() override {
    host.reset();
    driver.reset();
    SettingsUIServices::reset();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    KitFeedback::setShared(nullptr);
    HapticsPlayer::setShared(nullptr);
    SettingsStore::setShared(nullptr);
    platform::media::HapticDevice::shared().reset();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }

  decl::HostingView& show(decl::AnyView root) {
    clearScreen();
    host = std::make_shared<decl::HostingView>(std::move(root));
    driver->install(host);
    settle();
    return *host;
  }
  /// Takes the shown screen out of the tree (its disappear actions run, its observations end).
  void clearScreen() {
    if (!host) return;
    host->setRootView(decl::EmptyView());
    settle();
  }
  void settle() {
    for (int i = 0; i < 4; ++i) {
      driver->settle();
      if (host && host->hasPendingUpdate()) host->updateNow();
    }
    driver->settle();
  }
  void advance(double seconds) {
    driver->advance(seconds);
    settle();
  }
  /// The hosting views of every window shown, bottom first (presentations are windows of their own).
  std::vector<decl::HostingView*> hosts() const {
    std::vector<decl::HostingView*> out;
    std::function<void(platform::ui::View&)> walk = [&](platform::ui::View& v) {
      if (auto* h = dynamic_cast<decl::HostingView*>(&v)) out.push_back(h);
      for (const auto& child : v.subviews()) walk(*child);
    };
    for (const auto& w : platform::ui::WindowStack::shared().windows()) {
      if (!w->isHidden()) walk(*w);
    }
    return out;
  }
  /// The topmost node with this identifier (or text), in any shown window; null when none.
  std::pair<decl::HostingView*, decl::Node*> lookup(std::string_view key, bool byText) const {
    const auto all = hosts();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (auto* n = byText ? (*it)->findText(key) : (*it)->findNode(key)) return {*it, n};
    }
    return {nullptr, nullptr};
  }
  bool shows(std::string_view identifier) const { return lookup(identifier, false).second != nullptr; }
  bool showsText(std::string_view text) const { return lookup(text, true).second != nullptr; }
  Point centerOf(std::string_view key, bool byText = false) const {
    const auto [h, n] = lookup(key, byText);
    if (!n) throw std::runtime_error("nothing shows " + std::string(key));
    return h->windowFrame(*n).center();
  }
  void tap(std::string_view identifier) {
    driver->tap(centerOf(identifier));
    settle();
  }
  void tapText(std::string_view text) {
    driver->tap(centerOf(text, true));
    settle();
  }
  std::vector<ImpactStyle> impacts() {
    std::vector<ImpactStyle> out;
    auto& device = platform::media::HapticDevice::shared();
    for (const auto& r : device.feedback()) {
      if (r.kind == platform::media::HapticRequest::Kind::Impact) out.push_back(*r.style);
    }
    device.clearRequests();
    return out;
  }
};

inline ::testing::AssertionResult matchesSettingsGolden(const platform::ui::Bitmap& actual, const std::string& name) {
  return platform::test::matchesGoldenImage(
      actual, platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
      std::filesystem::path(DOTWELL_SETTINGS_UI_ACTUAL_DIR) / (name + ".png"),
      {.pixel = 2, .looseShare = 0.02, .block = -1, .alwaysWriteActual = true, .writeActualOnMismatch = true});
}

}  // namespace dotwell::test
