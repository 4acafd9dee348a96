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
#include <Platform/UI/Picker/ImagePickerController.h>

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
  ProfileFixture()
      : ScreenTestFixture("profile-test", platform::ui::TestDriver::customDevice({390, 844}, 1), Feedback::Players) {}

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
    return view.environment<decl::DesignScaleKey>(scaleForScreen(screenSize()))
        .environment<decl::ScreenSizeKey>(screenSize());
  }
  /// Shows `root` at the design scale of the driver's screen.
  decl::HostingView& show(decl::AnyView root) { return ScreenTestFixture::show(scaled(std::move(root))); }
  void refresh() {
    services->changed->announce();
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
  bool notificationShown() const {
    return PanelCenter::shared().item().has_value() && PanelCenter::shared().item()->blocksInput;
  }
};

inline ::testing::AssertionResult matchesProfileGolden(const platform::ui::Bitmap& actual, const std::string& name) {
  return matchesScreenGolden(actual, platform::test::sourceFolder(__FILE__) / "golden", DOTWELL_PROFILE_ACTUAL_DIR,
                             name);
}

}  // namespace dotwell::test
