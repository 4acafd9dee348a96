#pragma once
// What the profile screens' tests share: a virtual-clock loop and a test driver, a container of
// their own, the app's haptics player over a private settings store (the haptic device records
// the taps), fresh panel center and loading panel, a scripted `ProfileServices` that records what
// the screens ask of it, and helpers to show a screen, find and tap its views.
#include "FakeProfileServices.h"

#include <Profile/ProfileServices.h>

#include <Editor/Engine/PixelEditorDraft.h>
#include <Overlay/LayoutScale.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/OverlayScene.h>
#include <Overlay/PanelCenter.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/SFXPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Published.h>
#include <Platform/Media/HapticDevice.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Picker/ImagePickerController.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {

namespace decl = platform::ui::decl;
using platform::media::ImpactStyle;
using platform::ui::Point;
using platform::ui::Size;

class ProfileFixture : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  platform::UserDefaults defaults{"profile-test", dir / "prefs"};
  SettingsStore* settings = nullptr;
  std::shared_ptr<FakeProfileServices> services = std::make_shared<FakeProfileServices>();
  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<decl::HostingView> host;

  void SetUp() override {
    platform::Container::setUp(dir / "container");
    ProfileServices::setShared(services);
    useDevice(platform::ui::TestDriver::customDevice({390, 844}, 1));
  }
  void useDevice(platform::DeviceProfile device) {
    host.reset();
    driver = std::make_unique<platform::ui::TestDriver>(loop, device);
    platform::DeviceProfile::setCurrent(device);
    platform::media::HapticDevice::shared().reset();
    auto store = std::make_unique<SettingsStore>(defaults, [](bool) {});
    settings = store.get();
    SettingsStore::setShared(std::move(store));
    HapticsPlayer::setShared(std::make_unique<HapticsPlayer>(*settings));
    SFXPlayer::setShared(nullptr);
    platform::media::HapticDevice::shared().clearRequests();
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    OverlayScene::setAvailable(true);
  }
  void TearDown() override {
    host.reset();
    driver.reset();
    ProfileServices::setShared(nullptr);
    PanelCenter::resetShared();
    LoadingPanel::resetShared();
    HapticsPlayer::setShared(nullptr);
    SFXPlayer::setShared(nullptr);
    SettingsStore::setShared(nullptr);
    platform::media::HapticDevice::shared().reset();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }

  Size screenSize() const { return {driver->device().screenWidth, driver->device().screenHeight}; }
  decl::AnyView scaled(decl::AnyView view) const {
    return view.environment<decl::DesignScaleKey>(scaleForScreen(screenSize())).environment<decl::ScreenSizeKey>(screenSize());
  }
  decl::HostingView& show(decl::AnyView root) {
    clearScreen();
    host = std::make_shared<decl::HostingView>(scaled(std::move(root)));
    driver->install(host);
    settle();
    return *host;
  }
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
  void refresh() {
    services->changed->announce();
    settle();
  }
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
  std::pair<decl::HostingView*, decl::Node*> lookup(std::string_view key, bool byText = false) const {
    const auto all = hosts();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
      if (auto* n = byText ? (*it)->findText(key) : (*it)->findNode(key)) return {*it, n};
    }
    return {nullptr, nullptr};
  }
  bool shows(std::string_view identifier) const { return lookup(identifier).second != nullptr; }
  bool showsText(std::string_view text) const { return lookup(text, true).second != nullptr; }
  platform::ui::Rect frameOf(std::string_view identifier) const {
    const auto [h, n] = lookup(identifier);
    if (!n) throw std::runtime_error("nothing shows " + std::string(identifier));
    return h->windowFrame(*n);
  }
  void tap(std::string_view identifier) {
    driver->tap(frameOf(identifier).center());
    settle();
  }
  /// Opens the avatar source choice from `button`, picks the library and `photo` from it.
  void pickPhoto(std::string_view button, const std::filesystem::path& photo) {
    tap(button);
    advance(0.5);
    auto* choice = driver->findByText("complete_profile_add_profile_picture_library_button");
    ASSERT_TRUE(choice) << "the source choice is shown";
    driver->tap(*choice);
    advance(1);
    auto picker = platform::ui::ImagePickerController::current();
    ASSERT_TRUE(picker) << "the picker is shown";
    ASSERT_TRUE(picker->pickForTesting(photo));
    advance(1);
  }
  /// A notification (a panel that blocks input) shows.
  bool notificationShown() const { return PanelCenter::shared().item().has_value() && PanelCenter::shared().item()->blocksInput; }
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

inline ::testing::AssertionResult matchesProfileGolden(const platform::ui::Bitmap& actual, const std::string& name) {
  return platform::test::matchesGoldenImage(
      actual, platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
      std::filesystem::path(DOTWELL_PROFILE_ACTUAL_DIR) / (name + ".png"),
      {.pixel = 2, .looseShare = 0.02, .block = -1, .alwaysWriteActual = true, .writeActualOnMismatch = true});
}

}  // namespace dotwell::test
