// The floating dock: its pass-through window, where it starts and where a drag leaves it, its
// collapse, expand and close, how it follows the pins and the panel, and its look.
#include <Admin/AdminDock.h>
#include <Admin/AdminDockView.h>
#include <Admin/AdminDockWindow.h>
#include <Admin/AdminOption.h>

#include <Shell/AdminPinStore.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/System/Application.h>
#include <Platform/TestSupport/GoldenImage.h>
#include <Platform/TestSupport/SourcePath.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/HostingController.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Views/WindowStack.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::admin {
namespace {

namespace decl = platform::ui::decl;
namespace ui = platform::ui;

/// Options over plain values, so rows can be read and changed without the app's stores.
struct FakeOptions {
  bool flag = false;
  // Less than the counter's step of 100, so a single minus would pass below zero.
  std::int64_t count = 50;
  int runs = 0;

  // The closures capture this object's address, so the options must not outlive it. Assigning
  // fresh values to the same object keeps them valid.
  std::vector<AdminOption> catalogue() {
    return {
        {"fake_toggle", "Fake switch", AdminOption::Toggle{[this] { return flag; }, [this](bool on) { flag = on; }}},
        {"fake_counter", "Fake count",
         AdminOption::Counter{[this] { return count; }, [this](std::int64_t n) { count = n; }, 100}},
        {"fake_action", "Fake action", AdminOption::Action{[this] { ++runs; }}},
    };
  }
};

// Runs the dock over a simulated screen. The usual order is placeDock, startScreen, showDock, pin:
// the stored centre has to be there before the dock starts, and without a pin the dock draws
// nothing. Each test has its own temporary container.
class AdminDockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The container comes first, so whatever the resets below read or write is already this test's
    // own storage.
    platform::Container::setUp(dir / "container");
    AdminPinStore::resetShared();
    AdminDock::resetForTesting();
  }

  void TearDown() override {
    // Taken down from the top: the dock window, then the shared dock and pin state, and last the
    // driver whose screen they were shown on.
    if (dockWindow) dockWindow->setHidden(true);
    dockWindow.reset();
    AdminDock::resetForTesting();
    AdminPinStore::resetShared();
    driver.reset();
  }

  /// A screen of `size` points whose app window counts the taps that reach it.
  void startScreen(ui::Size size = {390, 844}, double scale = 1) {
    // Replaces an earlier driver, so a test may call this again for another screen size; the tap
    // count starts over with it.
    driver.emplace(loop, ui::TestDriver::customDevice(size, scale));
    appTaps = 0;
    // One button fills the whole app window, so a tap that the dock lets through shows up in
    // appTaps wherever it lands.
    auto below = std::make_shared<decl::HostingController>(
        decl::Button([this] { ++appTaps; }, decl::AnyView(decl::Rectangle().fill(ui::Color::whiteColor())))
            .accessibilityIdentifier("app.below"));
    driver->install(std::static_pointer_cast<ui::ViewController>(below));
    settle();
  }

  /// The dock window as `install` makes it, over the fake options.
  void showDock() {
    // A second call stands for a new start of the dock: the earlier window is hidden before the
    // next one takes its place.
    if (dockWindow) dockWindow->setHidden(true);
    auto window = ui::View::make<AdminDockWindow>();
    window->setWindowLevel(AdminDockWindow::kLevel);
    window->setBackgroundColor(ui::Color::clear());
    auto root = std::make_shared<decl::HostingController>(
        decl::AnyView(AdminDockView(AdminPinStore::shared(), [this] { return fakes.catalogue(); })));
    // With the window and its root view both clear, the app's screen stays visible around the
    // dock, in the golden images too.
    root->view()->setBackgroundColor(ui::Color::clear());
    window->setRootViewController(root);
    window->setHidden(false);
    dockWindow = window;
    settle();
  }

  // Prefers the window that showDock made and falls back to the one AdminDock brings up, so the
  // same helpers serve both kinds of test. With neither, it throws, which fails the test with a
  // message instead of following a null pointer.
  decl::HostingView& dockHost() const {
    auto window = dockWindow ? dockWindow : std::static_pointer_cast<ui::Window>(AdminDockWindow::current());
    if (!window) throw std::runtime_error("no dock window");
    return std::static_pointer_cast<decl::HostingController>(window->rootViewController())->hostingView();
  }

  // Nothing when no node has the id, which is how the tests show that a part is not drawn. A dock
  // window must exist all the same, since dockHost throws without one.
  std::optional<ui::Rect> frameOf(std::string_view id) const {
    auto& host = dockHost();
    auto* node = host.findNode(id);
    if (!node) return std::nullopt;
    return host.windowFrame(*node);
  }

  // For parts that have to be there: a missing one ends the test with its id in the message.
  ui::Rect requireFrame(std::string_view id) const {
    const auto frame = frameOf(id);
    if (!frame) throw std::runtime_error("no node " + std::string(id));
    return *frame;
  }

  // Goes through the driver and not the node's action, so the dock window's own choice of which
  // touches to keep is tested along with the control.
  void tap(std::string_view id) {
    driver->tap(requireFrame(id).center());
    settle();
  }

  /// The wrench tapped and its animation run out: the expanded dock.
  void expand() {
    // Needs a collapsed dock with at least one pin; otherwise there may be no wrench to find and
    // the tap throws.
    tap("admin.dock.wrench");
    driver->advance(0.2);
    settle();
  }

  // An update in one window can call for another elsewhere, so four rounds each settle the driver
  // and then flush the hosting views that still wait. The closing settle takes in what the fourth
  // round's updates set off.
  void settle() {
    for (int i = 0; i < 4; ++i) {
      driver->settle();
      for (const auto& window : ui::WindowStack::shared().windows()) {
        if (auto controller = std::dynamic_pointer_cast<decl::HostingController>(window->rootViewController())) {
          if (controller->hostingView().hasPendingUpdate()) controller->hostingView().updateNow();
        }
      }
    }
    driver->settle();
  }

  // An id needs no entry in the fake catalogue: it still counts as a pin and brings up the dock,
  // only without a row.
  void pin(std::vector<std::string> ids) {
    AdminPinStore::shared().setPinned(std::move(ids));
    settle();
  }

  platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

  /// Where the dock was left last time. The expanded panel is 230 points wide around its centre,
  /// so at the first-start position it reaches past a phone's right edge; the tests that use its
  /// controls put it where all of it shows.
  void placeDock(double x, double y) {
    defaults().setReal(AdminDockView::kXKey, x);
    defaults().setReal(AdminDockView::kYKey, y);
  }

  // Read from the frame the dock reports, not from its layout, so it means something only while
  // the dock is shown.
  ui::Point dockCentre() const { return AdminDockWindow::dockFrame.center(); }

  // Declared before the driver that is built over it, and so destroyed after it.
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::optional<ui::TestDriver> driver;
  // Stays empty in the test that lets AdminDock make the window itself.
  std::shared_ptr<ui::Window> dockWindow;
  FakeOptions fakes;
  int appTaps = 0;
};

TEST_F(AdminDockTest, OnlyTouchesOnTheDockOrWithinEightPointsOfItStopAtItsWindow) {
  startScreen();
  showDock();
  pin({"fake_action"});
  const ui::Rect frame = requireFrame("admin.dock.wrench");
  EXPECT_EQ(AdminDockWindow::dockFrame, frame) << "the dock reports where it is";

  struct Case {
    double outside;
    bool reachesApp;
  };
  // The margin is 8 points, so 6 must stay with the dock and 9 must pass. Left and top are tried
  // apart because each edge has its own comparison to get wrong.
  for (const auto& c : {Case{6, false}, Case{9, true}}) {
    appTaps = 0;
    driver->tap({frame.minX() - c.outside, frame.center().y});
    settle();
    EXPECT_EQ(appTaps, c.reachesApp ? 1 : 0) << c.outside << " points left of the dock";
    appTaps = 0;
    driver->tap({frame.center().x, frame.minY() - c.outside});
    settle();
    EXPECT_EQ(appTaps, c.reachesApp ? 1 : 0) << c.outside << " points above the dock";
  }

  // Only the reported frame is cleared; the pin stays. A tap at the old centre therefore shows
  // that the window goes by that frame. The corner is tried because an empty frame at the origin,
  // grown by the margin, would otherwise catch a tap at 2, 2.
  AdminDockWindow::resetDockFrame();
  for (const ui::Point p : {ui::Point{2, 2}, frame.center()}) {
    appTaps = 0;
    driver->tap(p);
    settle();
    EXPECT_EQ(appTaps, 1) << "without a dock every touch passes, the corner at the origin too (" << p.x << ", " << p.y
                          << ")";
  }
}

TEST_F(AdminDockTest, TheDockStartsWhereItWasStoredKeptInsideTheWindow) {
  struct Case {
    const char* name;
    // Whole defaults values rather than doubles, so that a case can store an integer or a text
    // under the key, or nothing.
    std::optional<platform::DefaultsValue> x, y;
    double width;
    ui::Point centre;
  };
  // The expected centres follow from the limits: 30 points from either side and 40 from the
  // bottom, so 390 - 30 = 360, 375 - 30 = 345 and 844 - 40 = 804. The starting x depends on the
  // width, while y starts at 300. Two zeros together read as nothing stored, but x 0 beside y 500
  // is a real position and is only clamped to 30.
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, std::nullopt, 390, {360, 300}},
      {"nothing stored, narrow window", std::nullopt, std::nullopt, 375, {345, 300}},
      {"x 0, y 500: used, then clamped", platform::DefaultsValue(0.0), platform::DefaultsValue(500.0), 390, {30, 500}},
      {"stored integers",
       platform::DefaultsValue(std::int64_t{200}),
       platform::DefaultsValue(std::int64_t{400}),
       390,
       {200, 400}},
      {"texts read as absent",
       platform::DefaultsValue(std::string("120")),
       platform::DefaultsValue(std::string("400")),
       390,
       {360, 300}},
      {"both 0", platform::DefaultsValue(0.0), platform::DefaultsValue(0.0), 390, {360, 300}},
      {"beyond the bottom right", platform::DefaultsValue(5000.0), platform::DefaultsValue(5000.0), 390, {360, 804}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case is a start of its own, so the shared dock state and the last case's window go
    // first.
    AdminDock::resetForTesting();
    dockWindow.reset();
    // Both keys are removed because a case without a value must find the key absent, not the
    // previous case's number.
    defaults().remove(AdminDockView::kXKey);
    defaults().remove(AdminDockView::kYKey);
    if (c.x) defaults().set(AdminDockView::kXKey, *c.x);
    if (c.y) defaults().set(AdminDockView::kYKey, *c.y);
    startScreen({c.width, 844});
    showDock();
    pin({"fake_toggle"});
    const ui::Point centre = requireFrame("admin.dock.wrench").center();
    EXPECT_DOUBLE_EQ(centre.x, c.centre.x);
    EXPECT_DOUBLE_EQ(centre.y, c.centre.y);
  }
}

TEST_F(AdminDockTest, ADragMovesTheDockFromTwelvePointsAndStoresTheClampedCentre) {
  startScreen();
  showDock();
  pin({"fake_toggle"});
  const ui::Point start = dockCentre();
  ASSERT_EQ(start, (ui::Point{360, 300}));

  // 10 points of travel stay a touch on the wrench (which may open the dock), never a move.
  driver->drag(start, {start.x - 10, start.y}, 0.25, 10);
  settle();
  if (frameOf("admin.dock.panel")) {
    // Opened: drawn moved in to show whole (its centre kept), so it is closed again to compare.
    tap("admin.dock.collapse");
    driver->advance(0.2);
    settle();
  }
  EXPECT_EQ(dockCentre(), start);
  // The key must be absent: a touch that did not move the dock may not store even the unchanged
  // position.
  EXPECT_FALSE(defaults().object(AdminDockView::kXKey));

  // From (360, 300) to (260, 350), inside the limits, so nothing is clamped. The centre is
  // expected to move by the full travel, with the distance that started the drag not taken off.
  driver->drag(start, {start.x - 100, start.y + 50}, 0.25, 10);
  settle();
  EXPECT_EQ(dockCentre(), (ui::Point{start.x - 100, start.y + 50}));
  EXPECT_DOUBLE_EQ(defaults().real(AdminDockView::kXKey), start.x - 100);
  EXPECT_DOUBLE_EQ(defaults().real(AdminDockView::kYKey), start.y + 50);

  // Past the left and top edges: the dock stops at the limits, and they are what is stored.
  driver->drag(dockCentre(), {-40, 5}, 0.25, 10);
  settle();
  // The finger ends at (-40, 5), and the centre stops 30 points from the left and 60 from the top.
  EXPECT_EQ(dockCentre(), (ui::Point{30, 60}));
  EXPECT_DOUBLE_EQ(defaults().real(AdminDockView::kXKey), 30);
  EXPECT_DOUBLE_EQ(defaults().real(AdminDockView::kYKey), 60);
  EXPECT_EQ(appTaps, 0) << "no drag reached the app below";

  // A new process starts at the stored centre, collapsed.
  AdminDock::resetForTesting();
  // The shared dock state was just reset but the defaults were kept, so the position can only have
  // come from storage.
  showDock();
  EXPECT_EQ(requireFrame("admin.dock.wrench").center(), (ui::Point{30, 60}));
}

TEST_F(AdminDockTest, TheWrenchExpandsTheChevronCollapsesAndTheCloseButtonUnpinsEverything) {
  placeDock(150, 300);
  startScreen();
  showDock();
  // The two fake options are pinned against the catalogue's order and ai_model has no entry in it,
  // so both the sorting and the leaving out can be seen below.
  pin({"fake_action", "fake_toggle", "ai_model"});
  EXPECT_FALSE(frameOf("admin.dock.panel")) << "collapsed at first";

  expand();
  ASSERT_TRUE(frameOf("admin.dock.panel"));
  EXPECT_EQ(AdminDockWindow::dockFrame, requireFrame("admin.dock.panel")) << "the frame follows the expanded panel";
  EXPECT_DOUBLE_EQ(requireFrame("admin.dock.panel").size.width, 230);
  EXPECT_LT(requireFrame("admin.dock.option.fake_toggle").minY(), requireFrame("admin.dock.option.fake_action").minY())
      << "catalogue order, not pinning order";
  EXPECT_FALSE(frameOf("admin.dock.option.ai_model"));

  tap("admin.dock.collapse");
  driver->advance(0.2);
  settle();
  EXPECT_FALSE(frameOf("admin.dock.panel"));
  ASSERT_TRUE(frameOf("admin.dock.wrench"));

  // Opened again because the close button belongs to the expanded panel.
  expand();
  tap("admin.dock.close");
  EXPECT_TRUE(AdminPinStore::shared().pinned().get().empty());
  // An empty list has to be stored, not the key removed; the result is dereferenced here.
  EXPECT_EQ(defaults().array(AdminPinStore::kPinsKey)->size(), 0u) << "saved at once";
  EXPECT_TRUE(AdminDockWindow::dockFrame.isEmpty());
  EXPECT_FALSE(frameOf("admin.dock.panel"));
  EXPECT_FALSE(frameOf("admin.dock.wrench"));
  appTaps = 0;
  // The point is the centre that placeDock stored at the top of the test.
  driver->tap({150, 300});
  settle();
  EXPECT_EQ(appTaps, 1) << "the closed dock lets touches through where it stood";
}

// At the first-start centre (360 on a 390-point phone) the open panel would reach 85 points past
// the edge, its collapse and close buttons with it: it is drawn moved in, and the wrench comes back
// where it was.
TEST_F(AdminDockTest, TheOpenPanelShowsWholeAtTheFirstStartPosition) {
  startScreen();
  showDock();
  pin({"fake_action"});
  // The whole frame is kept, so the comparison after collapsing catches a changed size as well as
  // a shifted centre.
  const ui::Rect wrench = requireFrame("admin.dock.wrench");
  expand();
  const ui::Rect panel = requireFrame("admin.dock.panel");
  EXPECT_GE(panel.minX(), 0);
  // Centred on 360, a panel 230 points wide would run from 245 to 475 on this 390-point screen.
  EXPECT_LE(panel.maxX(), driver->device().screenWidth);
  tap("admin.dock.collapse");
  driver->advance(0.2);
  settle();
  EXPECT_EQ(requireFrame("admin.dock.wrench"), wrench) << "collapsed, at its own centre again";
  expand();
  tap("admin.dock.close");
  EXPECT_TRUE(AdminPinStore::shared().pinned().get().empty()) << "the close button is within reach";
}

TEST_F(AdminDockTest, RowsChangeTheirOptionAndShowTheNewValueCountersNeverBelowZero) {
  placeDock(150, 300);
  startScreen();
  showDock();
  pin({"fake_toggle", "fake_counter", "fake_action"});
  expand();

  ASSERT_TRUE(dockHost().findText("Fake count: 50"));
  tap("admin.dock.option.fake_counter.minus");
  EXPECT_EQ(fakes.count, 0) << "50 less a step of 100 stops at 0";
  EXPECT_TRUE(dockHost().findText("Fake count: 0")) << "the row reads its value again";
  // A second minus at the limit must change nothing.
  tap("admin.dock.option.fake_counter.minus");
  EXPECT_EQ(fakes.count, 0);
  // Two steps up from 0 give exactly 200, so no negative remainder was kept behind the displayed
  // 0.
  tap("admin.dock.option.fake_counter.plus");
  tap("admin.dock.option.fake_counter.plus");
  EXPECT_EQ(fakes.count, 200);
  EXPECT_TRUE(dockHost().findText("Fake count: 200"));

  // The switch sits at the trailing end of its row.
  const ui::Rect toggleRow = requireFrame("admin.dock.option.fake_toggle");
  driver->tap({toggleRow.maxX() - 12, toggleRow.center().y});
  settle();
  EXPECT_TRUE(fakes.flag);

  // The label takes the touch (the row's width beyond it is only layout).
  auto* action = dockHost().findText("Fake action");
  ASSERT_TRUE(action);
  driver->tap(dockHost().windowFrame(*action).center());
  settle();
  EXPECT_EQ(fakes.runs, 1);
  EXPECT_TRUE(frameOf("admin.dock.panel")) << "an action leaves the dock as it was";
  // Covers all the taps above: none on a row or its controls fell through to the app.
  EXPECT_EQ(appTaps, 0);
}

TEST_F(AdminDockTest, PinsWithoutOptionsStillShowTheDockWithItsHeaderOnly) {
  startScreen();
  showDock();
  // Neither id is in the fake catalogue. Whether the dock shows depends on there being pins, not
  // on finding options for them.
  pin({"ai_model", "log_token"});
  ASSERT_TRUE(frameOf("admin.dock.wrench"));
  expand();
  ASSERT_TRUE(frameOf("admin.dock.panel"));
  EXPECT_TRUE(frameOf("admin.dock.close"));
  for (const char* id : {"fake_toggle", "fake_counter", "fake_action", "ai_model", "log_token"}) {
    EXPECT_FALSE(frameOf(std::string("admin.dock.option.") + id)) << id;
  }
}

TEST_F(AdminDockTest, TheDockFollowsThePinsAndThePanel) {
  startScreen();
  auto& store = AdminPinStore::shared();
  // Here AdminDock makes the window, so dockWindow stays empty and the frame helpers use the
  // current one.
  AdminDock::follow(store);
  AdminDock::follow(store);  // the shell's wiring may ask again

  EXPECT_FALSE(AdminDockWindow::current()) << "no window before anything is pinned";
  store.toggle("streak");
  settle();
  ASSERT_TRUE(AdminDockWindow::current()) << "pinning brings the dock window up";
  const auto window = AdminDockWindow::current();
  EXPECT_EQ(window->windowLevel(), ui::WindowLevel::statusBar + 2);
  ASSERT_TRUE(frameOf("admin.dock.wrench"));
  EXPECT_FALSE(AdminDockWindow::dockFrame.isEmpty());

  // Presenting the panel hides the dock at once; touches reach the panel's windows below.
  store.panelOpen = true;
  // Checked before settling on purpose: the frame decides which touches the dock's window keeps,
  // so it has to be empty as soon as the flag changes.
  EXPECT_TRUE(AdminDockWindow::dockFrame.isEmpty()) << "at once, before any redraw";
  settle();
  EXPECT_FALSE(frameOf("admin.dock.wrench"));

  // Unpinning the last option inside the panel, then closing it: the dock stays away.
  store.toggle("streak");
  store.panelOpen = false;
  settle();
  EXPECT_FALSE(frameOf("admin.dock.wrench"));
  EXPECT_TRUE(AdminDockWindow::dockFrame.isEmpty());

  // With pins, closing the panel brings it back, in the same window.
  store.panelOpen = true;
  store.toggle("coins");
  settle();
  EXPECT_FALSE(frameOf("admin.dock.wrench")) << "pinning inside the open panel shows nothing yet";
  store.panelOpen = false;
  settle();
  EXPECT_TRUE(frameOf("admin.dock.wrench"));
  EXPECT_FALSE(AdminDockWindow::dockFrame.isEmpty());
  // The same pointer as after the first pin, although the dock has since gone and come back.
  EXPECT_EQ(AdminDockWindow::current(), window) << "made once, never replaced";
  EXPECT_FALSE(window->isHidden());

  // Unpinning is held to the same rule as opening the panel: the frame is empty before anything is
  // redrawn.
  store.toggle("coins");
  EXPECT_TRUE(AdminDockWindow::dockFrame.isEmpty()) << "the last pin removed";
  settle();
  EXPECT_FALSE(window->isHidden()) << "the window stays; it only shows nothing";
}

// ---- Look ----------------------------------------------------------------------------------

/// The part of `full` (pixels) around `frame` (points), grown by `margin` points.
ui::Bitmap crop(const ui::Bitmap& full, ui::Rect frame, double scale, double margin = 12) {
  // Turns points into pixels and clamps the box to the bitmap, so a dock near an edge gives a
  // smaller crop, not a read outside the image. At scale 2, a frame starting at x 100 is cut from
  // pixel (100 - 12) * 2 = 176.
  const int x0 = std::max(0, static_cast<int>((frame.minX() - margin) * scale));
  const int y0 = std::max(0, static_cast<int>((frame.minY() - margin) * scale));
  const int x1 = std::min(full.width(), static_cast<int>((frame.maxX() + margin) * scale));
  const int y1 = std::min(full.height(), static_cast<int>((frame.maxY() + margin) * scale));
  ui::Bitmap part(x1 - x0, y1 - y0);
  // Copied row by row because the two bitmaps have different strides; x0 * 4 skips the pixels left
  // of the crop, at four bytes each.
  for (int y = y0; y < y1; ++y) {
    std::memcpy(part.data() + static_cast<std::size_t>(y - y0) * part.stride(),
                full.data() + static_cast<std::size_t>(y) * full.stride() + static_cast<std::size_t>(x0) * 4,
                part.stride());
  }
  return part;
}

::testing::AssertionResult matchesDockGolden(const ui::Bitmap& actual, const std::string& name) {
  // The expected images lie in the golden folder beside this source. On a mismatch the rendered
  // one is written below the temporary directory, where the two can be compared.
  return platform::test::matchesGoldenImage(
      actual, platform::test::sourceFolder(__FILE__) / "golden" / (name + ".png"),
      std::filesystem::temp_directory_path() / "dotwell-golden-actual" / "admin" / (name + ".png"),
      {.pixel = 2, .looseShare = 0.02, .block = -1, .alwaysWriteActual = false, .writeActualOnMismatch = true});
}

TEST_F(AdminDockTest, GoldenDockCollapsedAndExpandedOnPhoneAndPad) {
  struct Case {
    const char* name;
    platform::DeviceProfile device;
  };
  for (const auto& c : {Case{"phone", platform::DeviceProfile::phone()}, Case{"pad", platform::DeviceProfile::pad()}}) {
    SCOPED_TRACE(c.name);
    AdminDock::resetForTesting();
    dockWindow.reset();
    // Reset in place, then switched on, so that both devices draw the same rows with the switch in
    // its on state.
    fakes = {};
    fakes.flag = true;
    placeDock(150, 300);
    // Not startScreen, because a device profile brings its own size and scale, and no taps are
    // counted here.
    driver.emplace(loop, c.device);
    auto below = std::make_shared<decl::HostingController>(
        decl::AnyView(decl::Rectangle().fill(ui::Color::rgb(240, 236, 228))));
    driver->install(std::static_pointer_cast<ui::ViewController>(below));
    showDock();
    pin({"fake_toggle", "fake_counter", "fake_action"});

    // Frames are in points and the rendered bitmap in pixels, so crop needs the device's scale.
    const double scale = c.device.scale;
    EXPECT_TRUE(matchesDockGolden(crop(driver->render(), requireFrame("admin.dock.wrench"), scale),
                                  std::string("dock-collapsed-") + c.name));
    tap("admin.dock.wrench");
    // Runs the opening animation out, so the image is not of a half-open panel.
    driver->advance(0.3);
    settle();
    EXPECT_TRUE(matchesDockGolden(crop(driver->render(), requireFrame("admin.dock.panel"), scale),
                                  std::string("dock-expanded-") + c.name));
  }
}

}  // namespace
}  // namespace dotwell::admin
