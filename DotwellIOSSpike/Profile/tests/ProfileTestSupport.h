#pragma once
// What the profile screens' tests share: the screen test fixture on a 390 x 844 phone, a container
// of their own, and a scripted `ProfileServices` that records what the screens ask of it.
#include "FakeProfileServices.h"

#include <Profile/ProfileServices.h>

#include <Editor/Engine/PixelEditorDraft.h>
#include <Overlay/LayoutScale.h>
#include <TestSupport/ScreenTestFixture.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Published.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dotwell::test {

namespace decl = platform::ui::decl;
using platform::media::ImpactStyle;
using platform::ui::Point;
using platform::ui::Size;

class ProfileFixture : public ScreenTestFixture {
 protected:
  ProfileFixture() : ScreenTestFixture("profile-test", platform::ui::TestDriver::customDevice({390, 844}, 1), Feedback::Players) {}

  std::shared_ptr<FakeProfileServices> services = std::make_shared<FakeProfileServices>();

  void SetUp() override {
    platform::Container::setUp(dir / "container");
    ProfileServices::setShared(services);
    useDevice(platform::ui::TestDriver::customDevice({390, 844}, 1));
  }
  void TearDown() override {
    ScreenTestFixture::TearDown();
    ProfileServices::setShared(nullptr);
  }

  Size screenSize() const { return {driver->device().screenWidth, driver->device().screenHeight}; }
  decl::AnyView scaled(decl::AnyView view) const {
    return view.environment<decl::DesignScaleKey>(scaleForScreen(screenSize())).environment<decl::ScreenSizeKey>(screenSize());
  }
  /// Shows `root` at the design scale of the driver's screen.
  decl::HostingView& show(decl::AnyView root) { return ScreenTestFixture::show(scaled(std::move(root))); }
  void refresh() {
    services->changed->announce();
    settle();
  }
};

inline ::testing::AssertionResult matchesProfileGolden(const platform::ui::Bitmap& actual, const std::string& name) {
  return matchesScreenGolden(actual, platform::test::sourceFolder(__FILE__) / "golden", DOTWELL_PROFILE_ACTUAL_DIR, name);
}

}  // namespace dotwell::test
