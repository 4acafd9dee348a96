// The scale pixels are sized by: the device's until a host with a screen sets its own, which
// counts only when it is a real scale, tells a change once, and goes back to the device's.
#include <Platform/UI/Graphics/DisplayScale.h>

#include <Platform/Core/DeviceProfile.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace platform::ui {
namespace {

class DisplayScaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DeviceProfile::current();
    auto profile = DeviceProfile::phone();  // 3 pixels a point
    DeviceProfile::setCurrent(profile);
    DisplayScale::setHostScale(std::nullopt);
  }
  void TearDown() override {
    DisplayScale::setHostScale(std::nullopt);
    DeviceProfile::setCurrent(saved_);
  }

 private:
  DeviceProfile saved_;
};

TEST_F(DisplayScaleTest, IsTheHostsWhileOneIsSetAndTheDevicesOtherwise) {
  struct Step {
    std::optional<double> host;
    double current;
    bool changed;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Step steps[] = {
      {1, 1, true},              // a window on a normal screen
      {1, 1, false},             // the same again tells nothing
      {2, 2, true},              // moved to a dense screen
      {3, 3, true},              // the device's own density, but the host's
      {std::nullopt, 3, false},  // the host gone: the device's, the same number
      {0, 3, false},             // not a scale: none
      {-2, 3, false},
      {nan, 3, false},
      {inf, 3, false},
      {1.5, 1.5, true},  // a resized window
      {std::nullopt, 3, true},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.host ? *step.host : -1);
    EXPECT_EQ(DisplayScale::setHostScale(step.host), step.changed);
    EXPECT_EQ(DisplayScale::current(), step.current);
  }
  EXPECT_EQ(DisplayScale::hostScale(), std::nullopt);
}

TEST_F(DisplayScaleTest, FollowsTheDeviceWithoutAHostAndSizesPixelsRounded) {
  auto pad = DeviceProfile::pad();
  DeviceProfile::setCurrent(pad);
  EXPECT_EQ(DisplayScale::current(), 2);
  EXPECT_EQ(DisplayScale::pixels({110, 42.3}), (Size{220, 85}));
  DisplayScale::setHostScale(1.5);
  EXPECT_EQ(DisplayScale::pixels({110, 42.3}), (Size{165, 63}));
  EXPECT_EQ(DisplayScale::hostScale(), 1.5);
}

}  // namespace
}  // namespace platform::ui
