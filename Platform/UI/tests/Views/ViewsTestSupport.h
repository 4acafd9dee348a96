#pragma once
// A fixture for view tests: a test loop with the virtual clock, a small device profile
// (100 × 200 points at 1x, 20 points unsafe at the top and 10 at the bottom) and an empty
// window stack, all restored afterwards.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace platform::ui::test {

class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DeviceProfile::current();
    DeviceProfile d = DeviceProfile::phone();
    d.screenWidth = 100;
    d.screenHeight = 200;
    d.scale = 1;
    d.safeArea = {20, 0, 10, 0};
    DeviceProfile::setCurrent(d);
    WindowStack::resetShared();
  }
  void TearDown() override {
    WindowStack::resetShared();
    loop.runUntilIdle();
    DeviceProfile::setCurrent(saved_);
  }

  void advance(double seconds) {
    loop.advance(std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(seconds)));
  }

  platform::test::TestLoop loop;

 private:
  DeviceProfile saved_;
};

inline void expectNear(const Rect& a, const Rect& b, double eps = 1e-6) {
  EXPECT_NEAR(a.x(), b.x(), eps);
  EXPECT_NEAR(a.y(), b.y(), eps);
  EXPECT_NEAR(a.width(), b.width(), eps);
  EXPECT_NEAR(a.height(), b.height(), eps);
}

inline void expectNear(const Point& a, const Point& b, double eps = 1e-6) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

}  // namespace platform::ui::test
