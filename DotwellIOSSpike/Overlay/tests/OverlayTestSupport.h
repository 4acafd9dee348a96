#pragma once
// What the kit's tests share: the screen test fixture on a small phone (375 x 667, left the
// current device), the kit's feedback recorded (the click and the default-tap wrapper logged in
// order), the panel slot's window, and helpers to compare with reference PNGs.
#include <Overlay/PanelHostWindow.h>
#include <TestSupport/ScreenTestFixture.h>

#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace dotwell::test {

namespace decl = platform::ui::decl;
using platform::ui::Bitmap;
using platform::ui::Color;
using platform::ui::Point;
using platform::ui::Size;

class OverlayFixture : public ScreenTestFixture {
 protected:
  OverlayFixture()
      : ScreenTestFixture("overlay-test", platform::ui::TestDriver::customDevice({375, 667}, 1),
                          Feedback::ClicksAndDefaultTaps) {}

  /// "click" and "default-tap" in the order asked.
  std::vector<std::string>& log = feedbackLog;
  /// One driver for the whole test (the kit's tests never change the device).
  platform::ui::TestDriver& driver = *ScreenTestFixture::driver;

  void SetUp() override { installServices(); }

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

inline std::filesystem::path goldenDirectory() { return platform::test::sourceFolder(__FILE__) / "golden"; }

/// Compares `actual` with tests/golden/<name>.png, per channel within `tolerance`; up to
/// `looseShare` of the pixels may differ more (text, whose edges move with font hinting). Always
/// writes the actual image under the build folder; DOTWELL_UPDATE_GOLDEN=1 rewrites the reference.
inline ::testing::AssertionResult matchesGolden(const Bitmap& actual, const std::string& name, double looseShare = 0,
                                                int tolerance = 2) {
  return platform::test::matchesGoldenImage(actual, goldenDirectory() / (name + ".png"),
                                            std::filesystem::path(DOTWELL_OVERLAY_ACTUAL_DIR) / (name + ".png"),
                                            {.pixel = tolerance, .looseShare = looseShare, .alwaysWriteActual = true});
}

}  // namespace dotwell::test
