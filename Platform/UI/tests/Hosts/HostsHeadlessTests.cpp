// The headless host: frames of the window stack at the device's size and scale, window levels in
// the picture, one window alone, PNG output, and frames paced by the display link on the virtual
// clock.
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace platform::ui {
namespace {

using RGBA = Bitmap::RGBA;
using namespace std::chrono_literals;

constexpr RGBA kPixelRed{255, 0, 0, 255};
constexpr RGBA kPixelGreen{0, 255, 0, 255};
constexpr RGBA kPixelBlue{0, 0, 255, 255};
constexpr RGBA kBlack{0, 0, 0, 255};

std::shared_ptr<Window> showWindow(const Rect& frame, const Color& color, double level = WindowLevel::normal) {
  auto w = std::make_shared<Window>(frame);
  w->setBackgroundColor(color);
  w->setWindowLevel(level);
  w->setHidden(false);
  return w;
}

class HostsHeadlessTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  // 40 × 30 points at 2x: frames of 80 × 60 pixels.
  TestDriver driver{loop, TestDriver::customDevice({40, 30}, 2)};
};

TEST_F(HostsHeadlessTest, DrawsTheStackAtTheDeviceScaleWithHigherLevelsAndLaterWindowsOnTop) {
  showWindow({0, 0, 40, 30}, Color::rgb(255, 0, 0));
  showWindow({25, 5, 10, 10}, Color::rgb(0, 0, 255), WindowLevel::alert);
  // Shown after the alert but of a lower level: it lies below the alert window, above the first.
  showWindow({0, 0, 30, 10}, Color::rgb(0, 255, 0));

  HeadlessHost host;
  const Bitmap frame = host.renderFrame();
  ASSERT_EQ(frame.width(), 80);
  ASSERT_EQ(frame.height(), 60);
  struct Case {
    int x, y;  // pixels
    RGBA expected;
  } cases[] = {
      {0, 0, kPixelGreen},  {59, 9, kPixelGreen}, {49, 19, kPixelGreen},  // the green window: 30 × 10 points
      {60, 0, kPixelRed},   {0, 20, kPixelRed},                           // just past it
      {50, 10, kPixelBlue}, {69, 29, kPixelBlue},                         // the alert window covers the green one
      {70, 10, kPixelRed},  {79, 59, kPixelRed},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(frame.pixel(c.x, c.y), c.expected) << "at pixel " << c.x << ", " << c.y;
  }
  EXPECT_FALSE(WindowStack::shared().needsDisplay());
}

TEST_F(HostsHeadlessTest, TheBackgroundShowsWhereNoWindowDrawsAndOneWindowRendersAlone) {
  auto bottom = showWindow({0, 0, 20, 30}, Color::rgb(255, 0, 0));
  auto top = showWindow({0, 0, 40, 30}, Color::rgb(0, 0, 255));

  HeadlessHost host;
  host.setBackgroundColor(Color::rgb(0, 255, 0));
  const Bitmap alone = host.renderFrame(*bottom);
  EXPECT_EQ(alone.pixel(10, 10), kPixelRed);          // the window above is not drawn
  EXPECT_EQ(alone.pixel(50, 10), kPixelGreen);        // nor anything else
  EXPECT_TRUE(WindowStack::shared().needsDisplay());  // the stack's frame is still to come

  top->setHidden(true);
  bottom->setHidden(true);
  EXPECT_EQ(host.renderFrame().pixel(40, 30), kPixelGreen);
}

TEST_F(HostsHeadlessTest, FramesAreDrawnIntoTheHostsOwnPixelsWithNothingLeftOfTheLastFrame) {
  auto window = showWindow({0, 0, 20, 30}, Color::rgb(255, 0, 0));
  HeadlessHost host;
  host.setBackgroundColor(Color::clear());  // a clear background must still wipe the last frame
  const Bitmap& first = host.renderFrame();
  EXPECT_EQ(&first, &host.lastFrame());
  const std::uint8_t* pixels = first.data();
  const Bitmap kept = first;

  window->setHidden(true);
  const Bitmap& second = host.renderFrame();
  EXPECT_EQ(second.data(), pixels);  // the same buffer, drawn over
  EXPECT_EQ(second.pixel(10, 10), (RGBA{0, 0, 0, 0}));
  EXPECT_EQ(kept.pixel(10, 10), kPixelRed);  // a copy taken earlier keeps its picture

  DeviceProfile wider = DeviceProfile::current();
  wider.screenWidth = 50;
  DeviceProfile::setCurrent(wider);
  const Bitmap& resized = host.renderFrame();
  EXPECT_EQ(resized.width(), 100);
  EXPECT_EQ(resized.height(), 60);
}

// The host draws into its frame buffer; the bitmap of the frame is made when asked for and must
// always be the latest frame's, however that frame was drawn.
TEST_F(HostsHeadlessTest, TheFramesBitmapIsAlwaysTheLatestFrame) {
  auto window = showWindow({0, 0, 20, 30}, Color::rgb(255, 0, 0));
  HeadlessHost host;
  EXPECT_TRUE(host.lastFrame().isEmpty());
  const FrameBuffer& frame = host.drawFrame();
  EXPECT_EQ(&frame, &host.frameBuffer());
  EXPECT_EQ(frame.pixel(10, 10), kPixelRed);
  EXPECT_EQ(host.lastFrame().pixel(10, 10), kPixelRed);

  window->setHidden(true);
  host.drawFrame();
  EXPECT_EQ(frame.pixel(10, 10), kBlack);
  EXPECT_EQ(host.lastFrame().pixel(10, 10), kBlack);

  std::vector<RGBA> seen;
  host.setFrameHandler([&](const Bitmap& b) { seen.push_back(b.pixel(10, 10)); });
  window->setHidden(false);
  host.start();
  driver.advance(1.0 / 60);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], kPixelRed);
  EXPECT_EQ(host.lastFrame().pixel(10, 10), kPixelRed);
  EXPECT_EQ(std::memcmp(host.frameBuffer().toBitmap().data(), host.lastFrame().data(), 80 * 60 * 4), 0);
}

TEST_F(HostsHeadlessTest, WritesTheFrameAsAPNG) {
  showWindow({0, 0, 20, 30}, Color::rgb(0, 0, 255));
  platform::test::TempDir dir;
  HeadlessHost host;
  host.writePNG(dir / "frame.png");
  const auto read = Bitmap::readPNG(dir / "frame.png");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width(), 80);
  EXPECT_EQ(read->height(), 60);
  EXPECT_EQ(read->pixel(39, 59), kPixelBlue);
  EXPECT_EQ(read->pixel(40, 0), kBlack);
  EXPECT_THROW(host.writePNG(dir / "missing-folder" / "frame.png"), std::runtime_error);
}

TEST_F(HostsHeadlessTest, PacedFramesAreDrawnOnlyWhenTheScreenChangesOrAnimates) {
  auto window = showWindow({0, 0, 40, 30}, Color::rgb(255, 0, 0));
  HeadlessHost host;
  std::vector<RGBA> corners;
  host.setFrameHandler([&](const Bitmap& frame) { corners.push_back(frame.pixel(0, 0)); });
  // Told of the same frames, without them.
  std::uint64_t shown = 0;
  host.setFrameShownHandler([&] { ++shown; });
  host.start();
  EXPECT_TRUE(host.isRunning());

  driver.advance(1.0 / 60);
  EXPECT_EQ(host.pacedFrameCount(), 1u);
  driver.advance(1.0);  // nothing changes: no frame
  EXPECT_EQ(host.pacedFrameCount(), 1u);
  EXPECT_EQ(shown, 1u);

  window->setBackgroundColor(Color::rgb(0, 0, 255));
  driver.advance(1.0 / 60);
  EXPECT_EQ(host.pacedFrameCount(), 2u);
  EXPECT_EQ(corners.back(), kPixelBlue);

  // Half a second of animation draws a frame on (nearly) every tick of the 60 Hz link.
  View::animate(0.5, [&] { window->setAlpha(0.2); });
  driver.advance(0.5);
  EXPECT_GE(host.pacedFrameCount(), 2u + 28);
  EXPECT_LE(host.pacedFrameCount(), 2u + 31);
  const auto afterAnimation = host.pacedFrameCount();
  driver.advance(0.5);
  EXPECT_LE(host.pacedFrameCount(), afterAnimation + 1);  // at most the frame that shows the end

  host.stop();
  EXPECT_FALSE(host.isRunning());
  const auto stoppedAt = host.pacedFrameCount();
  window->setBackgroundColor(Color::rgb(0, 255, 0));
  driver.advance(1.0);
  EXPECT_EQ(host.pacedFrameCount(), stoppedAt);
  EXPECT_EQ(shown, stoppedAt);
}

TEST_F(HostsHeadlessTest, RunForStepsTheVirtualClockAndEndsOnAnUpToDateFrame) {
  auto window = showWindow({0, 0, 40, 30}, Color::rgb(255, 0, 0));
  View::animate(1.0, [&] { window->setBackgroundColor(Color::rgb(0, 0, 255)); });
  HeadlessHost host;
  const MonotonicTime before = Clock::shared().monotonicNow();
  host.runFor(2s);
  EXPECT_EQ(Clock::shared().monotonicNow() - before, 2s);
  EXPECT_TRUE(host.isRunning());
  EXPECT_GT(host.pacedFrameCount(), 50u);
  EXPECT_EQ(host.lastFrame().pixel(10, 10), kPixelBlue);
  EXPECT_FALSE(WindowStack::shared().needsDisplay());
}

// Points map to pixels by the device's scale: a one-point column at x = 5 covers pixels
// [5·scale, 6·scale), and the frame is the screen times the scale, rounded.
TEST(HostsScaleTest, PointsMapToPixelsByTheDeviceScale) {
  struct Case {
    double scale;
    int width;
    int height;
  } cases[] = {{1, 20, 10}, {2, 40, 20}, {3, 60, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    platform::test::TestLoop loop;
    TestDriver driver(loop, TestDriver::customDevice({20, 10}, c.scale));
    auto column = View::make(Rect{5, 0, 1, 10});
    column->setBackgroundColor(Color::rgb(0, 0, 255));
    auto root = View::make(Rect{0, 0, 20, 10});
    root->setBackgroundColor(Color::rgb(255, 0, 0));
    root->addSubview(column);
    driver.install(root);

    HeadlessHost host;
    EXPECT_EQ(host.scale(), c.scale);
    const Bitmap frame = host.renderFrame();
    ASSERT_EQ(frame.width(), c.width);
    ASSERT_EQ(frame.height(), c.height);
    const int first = static_cast<int>(5 * c.scale), last = static_cast<int>(6 * c.scale) - 1;
    EXPECT_EQ(frame.pixel(first - 1, 2), kPixelRed);
    EXPECT_EQ(frame.pixel(first, 2), kPixelBlue);
    EXPECT_EQ(frame.pixel(last, 2), kPixelBlue);
    EXPECT_EQ(frame.pixel(last + 1, 2), kPixelRed);
    // The driver reads pixels in points.
    EXPECT_EQ(driver.pixel(5.5, 5), kPixelBlue);
    EXPECT_EQ(driver.pixel(4.9, 5), kPixelRed);
    EXPECT_EQ(driver.pixel(6, 5), kPixelRed);
  }
}

TEST(HostsScaleTest, AFixedProfileIgnoresTheCurrentOne) {
  platform::test::TestLoop loop;
  TestDriver driver(loop, TestDriver::customDevice({20, 10}, 1));
  HeadlessHost host(DeviceProfile::pad());
  EXPECT_EQ(host.pixelWidth(), 820 * 2);
  EXPECT_EQ(host.pixelHeight(), 1180 * 2);
  HeadlessHost following;
  EXPECT_EQ(following.pixelWidth(), 20);
}

}  // namespace
}  // namespace platform::ui
