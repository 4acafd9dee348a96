#pragma once
// A full-screen progress panel shown for a test as the app shows it: a test driver on a device of
// the given size at scale 1 (the device profile follows it), the design scale and screen size in
// the environment; taps and look-ups by accessibility id. Fixtures inherit it beside their own
// base and call `closePanel` first in their destructor, before they reset the stores the panel
// observes.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dotwell::test {

class PanelScreenHost {
 protected:
  void showPanel(platform::test::TestLoop& loop, platform::ui::decl::AnyView panel, platform::ui::Size size,
                 double ds) {
    loop_ = &loop;
    driver = std::make_unique<platform::ui::TestDriver>(loop, platform::ui::TestDriver::customDevice(size, 1));
    auto profile = platform::DeviceProfile::current();
    profile.screenWidth = size.width;
    profile.screenHeight = size.height;
    profile.scale = 1;
    platform::DeviceProfile::setCurrent(profile);
    host = std::make_shared<platform::ui::decl::HostingView>(std::move(panel)
                                                                 .environment<platform::ui::decl::DesignScaleKey>(ds)
                                                                 .environment<platform::ui::decl::ScreenSizeKey>(size));
    driver->install(host);
    driver->settle();
  }
  /// Takes the panel down and runs what its going posts; the device profile is a phone again.
  void closePanel() {
    host.reset();
    if (loop_) loop_->runUntilIdle();
    platform::DeviceProfile::setCurrent(platform::DeviceProfile::phone());
  }
  void tap(const std::string& id, double settle = 0.1) {
    auto* node = host->findNode(id);
    ASSERT_NE(node, nullptr) << id;
    driver->tap(host->windowFrame(*node).center());
    driver->advance(settle);
  }
  bool shows(const std::string& id) const { return host->findNode(id) != nullptr; }

  std::unique_ptr<platform::ui::TestDriver> driver;
  std::shared_ptr<platform::ui::decl::HostingView> host;

 private:
  platform::test::TestLoop* loop_ = nullptr;
};

}  // namespace dotwell::test
