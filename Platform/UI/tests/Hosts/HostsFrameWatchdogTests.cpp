// The frame watchdog on the virtual clock: a change no frame shows is drawn after a second and
// logged; a host that draws, a screen that did not change and a stopped watchdog are left alone.
#include <Platform/Core/Log.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/FrameWatchdog.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

using namespace std::chrono_literals;

class HostsFrameWatchdogTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  TestDriver driver{loop, TestDriver::customDevice({40, 30}, 1)};
  std::shared_ptr<View> content = View::make<View>();
  int drawn = 0;
  // A host whose own frames are lost: only the watchdog's draws reach the screen.
  FrameWatchdog watchdog{{.host = "test", .drawFrame = [this] {
                            ++drawn;
                            driver.host().drawFrame();
                            watchdog.frameDrawn();
                          }}};

  std::mutex linesMutex;
  std::vector<std::string> warnings;

  HostsFrameWatchdogTest() {
    setLogSink([this](const LogRecord& r) {
      std::lock_guard lock(linesMutex);
      if (r.level == LogLevel::Warning) warnings.push_back(r.message);
    });
    content->setFrame({0, 0, 40, 30});
    driver.install(content);
    driver.host().drawFrame();
    watchdog.start();
  }
  ~HostsFrameWatchdogTest() override { setLogSink({}); }
};

TEST_F(HostsFrameWatchdogTest, ALostFrameIsDrawnWithinASecondAndAQuarterOfTheChange) {
  loop.advance(100ms);
  content->setBackgroundColor(Color::rgb(255, 0, 0));
  ASSERT_TRUE(WindowStack::shared().needsDisplay());
  loop.advance(1000ms);
  EXPECT_EQ(drawn, 0) << "a second has not passed since the first check saw the change";
  loop.advance(250ms);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(watchdog.rescuedFrameCount(), 1u);
  {
    std::lock_guard lock(linesMutex);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("the test host drew no frame"), std::string::npos) << warnings[0];
  }
  EXPECT_FALSE(WindowStack::shared().needsDisplay());
  EXPECT_EQ(driver.host().lastFrame().pixel(20, 15), (Bitmap::RGBA{255, 0, 0, 255}));
  loop.advance(5s);
  EXPECT_EQ(drawn, 1) << "once drawn, the screen is current";
}

TEST_F(HostsFrameWatchdogTest, AHostThatDrawsOrAnUnchangedScreenIsLeftAlone) {
  // Nothing changes.
  loop.advance(3s);
  EXPECT_EQ(drawn, 0);
  // The host draws every change itself, inside the second.
  for (int i = 0; i < 10; ++i) {
    content->setAlpha(i % 2 ? 1.0 : 0.5);
    loop.advance(500ms);
    driver.host().drawFrame();
    watchdog.frameDrawn();
  }
  EXPECT_EQ(drawn, 0);
  // Stopped, it draws nothing however long the change waits; started again, it does.
  watchdog.stop();
  content->setAlpha(0.25);
  loop.advance(3s);
  EXPECT_EQ(drawn, 0);
  watchdog.start();
  loop.advance(1500ms);
  EXPECT_EQ(drawn, 1);
}

}  // namespace
}  // namespace platform::ui
