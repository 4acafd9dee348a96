#pragma once
// Drives a screen in a test the way a user would: builds it at a device size, finds views by
// accessibility identifier or by the text they show, touches them (multi-touch included) through
// the input layer's touch dispatcher, types into the focused text field, steps the virtual clock,
// and reads pixels or the view tree.
//
//   platform::test::TestLoop loop;
//   TestDriver driver(loop, DeviceProfile::phone());
//   driver.install(std::make_shared<SettingsController>());
//   driver.tap(*driver.findByText("Sound"));
//   driver.advance(0.3);
//   EXPECT_EQ(driver.pixel(20, 100), (Bitmap::RGBA{255, 255, 255, 255}));
//
// For its lifetime the driver installs its device profile as the current one and starts from an
// empty screen (window stack, touch dispatcher and keyboard state reset); it restores the profile
// and empties the screen again when it goes. Time moves only
// through the virtual clock of the test loop it was given (or the one installed as the shared
// clock when it was built without one), so it lives inside a `TestLoop`, which must outlive it.
//
// Text: `textOf` asks the registered text readers, the latest first (later layers, such as the
// declarative one, add theirs with `addTextReader`), then knows the input layer's labels (their
// text), buttons (their title) and text fields (the text shown, else the placeholder), and falls
// back to the accessibility label.
//
// Lives on the main run loop (the test's thread).
#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Graphics/Geometry.h>
#include <Platform/UI/Graphics/Image.h>
#include <Platform/UI/Hosts/HeadlessHost.h>
#include <Platform/UI/Hosts/KeyboardInjector.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/TouchInjector.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::test {
class TestLoop;
}

namespace platform::ui {

class View;
class ViewController;
class Window;

class TestDriver {
 public:
  /// One step of a scripted multi-touch sequence: at `time` seconds from the start, finger
  /// `finger` goes down, moves, lifts or is cancelled at `point` (screen points).
  struct TouchStep {
    using Phase = TouchInjector::Phase;
    double time = 0;
    int finger = 0;
    Phase phase = Phase::Move;
    Point point;
  };

  using TextReader = std::function<std::optional<std::string>(const View&)>;

  /// Drives the loop's virtual clock.
  explicit TestDriver(platform::test::TestLoop& loop, DeviceProfile device = DeviceProfile::phone());
  /// Drives the shared clock, which must be virtual for `advance` (as inside a TestLoop).
  explicit TestDriver(DeviceProfile device = DeviceProfile::phone());
  ~TestDriver();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  /// A phone-like profile with a custom screen (points), scale and unsafe edges.
  static DeviceProfile customDevice(Size screen, double scale, EdgeInsets safeArea = {});

  const DeviceProfile& device() const { return device_; }
  HeadlessHost& host() { return host_; }

  // ---- Content -------------------------------------------------------------------------------
  /// Shows `root` in a new full-screen key window (a root with an empty frame is sized to the
  /// window; otherwise its frame is kept) and lays it out.
  Window& install(std::shared_ptr<View> root);
  /// Shows the controller as the root of a new full-screen key window and lays it out.
  Window& install(std::shared_ptr<ViewController> controller);
  /// The window `install` made last (nullptr before).
  Window* window() const { return window_.get(); }

  // ---- Finding -------------------------------------------------------------------------------
  // Searches the shown windows from the top down, each depth first (a view before its subviews,
  // subviews front to back), hidden views included.
  View* find(std::string_view accessibilityIdentifier) const;
  View* findByText(std::string_view text) const;
  std::vector<View*> findAll(const std::function<bool(const View&)>& matches) const;
  std::vector<View*> findAll(std::string_view accessibilityIdentifier) const;

  static std::optional<std::string> textOf(const View& view);
  /// Readers added later are asked first. The reader is removed when the cancellable is
  /// cancelled or destroyed (`release()` it to keep the reader for the process).
  [[nodiscard]] static AnyCancellable addTextReader(TextReader reader);

  // ---- Touches (screen points) ---------------------------------------------------------------
  /// Down at the view's centre, held `holdSeconds`, up. Throws std::invalid_argument for a view
  /// outside every window.
  void tap(const View& view, double holdSeconds = 0.05);
  void tap(Point screenPoint, double holdSeconds = 0.05);
  /// One finger from `from` to `to` in `steps` moves spread over `duration` seconds.
  void drag(Point from, Point to, double duration = 0.25, int steps = 10);
  /// Two fingers on a horizontal line through `center`, from `startDistance` to `endDistance`
  /// apart.
  void pinch(Point center, double startDistance, double endDistance, double duration = 0.3, int steps = 10);
  /// Two fingers side by side, `spacing` apart on a horizontal line, moving together from
  /// `from` to `to` (their midpoint): a two-finger pan.
  void twoFingerPan(Point from, Point to, double spacing = 60, double duration = 0.3, int steps = 10);
  /// A desktop's pointer over the same touches (buttons, wheel, touchpad pinch), as the window
  /// host maps them; step the clock (`advance`) between calls as time would pass.
  DesktopInput& desktop();
  /// Plays the steps in time order; steps of one time form one event (in the order given).
  /// Fingers left down are lifted at their last point after the last step.
  void multiTouch(std::vector<TouchStep> steps);
  TouchInjector& touches() { return touches_; }

  // ---- Keyboard ------------------------------------------------------------------------------
  /// Types into the focused text field one character (code point) at a time; "\n" is return.
  /// Throws std::logic_error when no field has the focus.
  void typeText(std::string_view text);
  void deleteBackward(int times = 1);
  void pressReturn();
  /// A key as the window host presses it (`KeyboardInjector::pressKey`): the focused field's
  /// editing key, else a registered shortcut. Answers whether anything took it.
  bool pressKey(KeyChord chord);

  // ---- Time ----------------------------------------------------------------------------------
  /// Steps virtual time, firing due timers and draining the main loop after each and at the end.
  void advance(double seconds);
  void advance(Nanoseconds by);
  /// Runs every job ready on the main loop.
  void settle();

  // ---- Reading -------------------------------------------------------------------------------
  /// Lays out and draws every shown window at the device's size and scale.
  Bitmap render();
  /// The colour at a point in screen points, from a fresh frame when the screen changed since
  /// the last one.
  Bitmap::RGBA pixel(double x, double y);
  /// The view tree of every shown window, bottom window first: one line a view, indented two
  /// spaces a level: type name, frame, then identifier, text and "hidden" where they apply.
  std::string dumpTree() const;
  /// Renders and writes a PNG.
  void screenshot(const std::filesystem::path& path);

 private:
  Window& showWindow(std::shared_ptr<Window> window);
  VirtualClock& clock() const;
  Point screenCenter(const View& view) const;

  platform::test::TestLoop* loop_ = nullptr;
  DeviceProfile device_;
  DeviceProfile replaced_;
  HeadlessHost host_;
  TouchInjector touches_;
  std::unique_ptr<DesktopInput> desktop_;  // over touches_, made when first asked for
  KeyboardInjector keyboard_;
  std::shared_ptr<Window> window_;
};

}  // namespace platform::ui
