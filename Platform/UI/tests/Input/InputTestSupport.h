#pragma once
// A fixture for input tests: a test loop with the virtual clock, a 320 × 480 screen at 1x with no
// unsafe edges, an empty window stack, fresh keyboard notifications and a touch dispatcher of the
// test's own; helpers to show a window and to move fingers while stepping the clock.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/TouchDispatcher.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include "Views/ViewsTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform::ui::test {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DeviceProfile::current();
    DeviceProfile d = DeviceProfile::phone();
    d.screenWidth = 320;
    d.screenHeight = 480;
    d.scale = 1;
    d.safeArea = {0, 0, 0, 0};
    DeviceProfile::setCurrent(d);
    WindowStack::resetShared();
    KeyboardNotifications::resetShared();
  }
  void TearDown() override {
    touches.cancelAll();
    WindowStack::resetShared();
    KeyboardNotifications::resetShared();
    loop.runUntilIdle();
    DeviceProfile::setCurrent(saved_);
  }

  void advance(double seconds) {
    loop.advance(std::chrono::duration_cast<Nanoseconds>(std::chrono::duration<double>(seconds)));
  }

  /// A shown full-screen window whose root view is `root`.
  std::shared_ptr<Window> showWindow(const std::shared_ptr<View>& root) {
    auto window = std::make_shared<Window>();
    window->addSubview(root);
    window->makeKeyAndVisible();
    return window;
  }

  /// Lands finger `id` at `from`, moves it to `to` in `steps` equal steps `stepSeconds` apart,
  /// waits `rest` seconds and lifts it.
  void drag(Touch::Id id, Point from, Point to, int steps = 10, double stepSeconds = 0.01, double rest = 0) {
    touches.touchDown(id, from);
    for (int i = 1; i <= steps; ++i) {
      advance(stepSeconds);
      touches.touchMove(id, from + (to - from) * (static_cast<double>(i) / steps));
    }
    if (rest > 0) advance(rest);
    touches.touchUp(id, to);
  }

  void tap(Touch::Id id, Point at) {
    touches.touchDown(id, at);
    touches.touchUp(id, at);
  }

  platform::test::TestLoop loop;
  TouchDispatcher touches;

 private:
  DeviceProfile saved_;
};

/// A view that records the raw touches it receives, with their locations in its own space.
class RecordingView : public View, public Responder {
 public:
  using View::View;
  std::vector<std::string> calls;
  std::vector<Point> locations;

  void touchesBegan(const TouchSet& t, const Event&) override { note("began", t); }
  void touchesMoved(const TouchSet& t, const Event&) override { note("moved", t); }
  void touchesEnded(const TouchSet& t, const Event&) override { note("ended", t); }
  void touchesCancelled(const TouchSet& t, const Event&) override { note("cancelled", t); }

 private:
  void note(const char* what, const TouchSet& t) {
    calls.emplace_back(what);
    locations.push_back(t.first()->locationIn(this));
  }
};

}  // namespace platform::ui::test
