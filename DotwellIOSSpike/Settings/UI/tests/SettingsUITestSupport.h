#pragma once
// What the settings screens' tests share: the screen test fixture on a phone with the kit's clicks
// recorded, and fresh settings services.
#include <Settings/UI/SettingsUIServices.h>
#include <TestSupport/ScreenTestFixture.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/TestDriver.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dotwell::test {

namespace decl = platform::ui::decl;
using platform::media::ImpactStyle;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Size;

class SettingsUIFixture : public ScreenTestFixture {
 protected:
  SettingsUIFixture() : ScreenTestFixture("settings-ui-test", platform::DeviceProfile::phone(), Feedback::Clicks) {}

  /// The kit's clicks, in order.
  std::vector<std::string>& clicks = feedbackLog;

  void SetUp() override { useDevice(platform::DeviceProfile::phone()); }
  void useDevice(platform::DeviceProfile device) {
    ScreenTestFixture::useDevice(device);
    SettingsUIServices::reset();
  }
  void TearDown() override {
    ScreenTestFixture::TearDown();
    SettingsUIServices::reset();
  }
};

inline ::testing::AssertionResult matchesSettingsGolden(const platform::ui::Bitmap& actual, const std::string& name) {
  return matchesScreenGolden(actual, platform::test::sourceFolder(__FILE__) / "golden", DOTWELL_SETTINGS_UI_ACTUAL_DIR,
                             name);
}

}  // namespace dotwell::test
