// The test driver: the device and window stack it sets up and restores, finding views by
// identifier and text, the tree dump, and touches that reach views through the touch dispatcher
// (taps, drags, pinches and scripted multi-touch) on the virtual clock.
#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

// A view that shows a line of text, for the text lookup.
class Caption : public View {
 public:
  Caption(const Rect& frame, std::string text) : View(frame), text_(std::move(text)) {}
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A view that records the touches it receives: one entry per callback.
class TouchRecorder : public View, public Responder {
 public:
  using View::View;

  struct Callback {
    TouchPhase phase;
    std::vector<Point> locations;  // in this view's bounds space, one per touch in the callback
    double time;
  };
  std::vector<Callback> callbacks;

  void touchesBegan(const TouchSet& t, const Event& e) override { record(TouchPhase::Began, t, e); }
  void touchesMoved(const TouchSet& t, const Event& e) override { record(TouchPhase::Moved, t, e); }
  void touchesEnded(const TouchSet& t, const Event& e) override { record(TouchPhase::Ended, t, e); }
  void touchesCancelled(const TouchSet& t, const Event& e) override { record(TouchPhase::Cancelled, t, e); }

  std::vector<TouchPhase> phases() const {
    std::vector<TouchPhase> out;
    for (const auto& c : callbacks) out.push_back(c.phase);
    return out;
  }

 private:
  void record(TouchPhase phase, const TouchSet& touches, const Event& event) {
    Callback c{phase, {}, event.timestamp()};
    for (const auto& touch : touches) c.locations.push_back(touch->locationIn(this));
    callbacks.push_back(std::move(c));
  }
};

class HostsTestDriverTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  TestDriver driver{loop, TestDriver::customDevice({100, 200}, 2, {20, 0, 10, 0})};
};

TEST(HostsTestDriverLifetimeTest, SetsTheDeviceAndAnEmptyStackAndRestoresTheProfile) {
  platform::test::TestLoop loop;
  const DeviceProfile before = DeviceProfile::current();
  auto leftover = std::make_shared<Window>();
  leftover->makeKeyAndVisible();
  {
    TestDriver driver(loop, DeviceProfile::pad());
    EXPECT_EQ(DeviceProfile::current(), DeviceProfile::pad());
    EXPECT_TRUE(WindowStack::shared().windows().empty());
    Window& w = driver.install(std::make_shared<ViewController>());
    EXPECT_EQ(w.frame(), (Rect{0, 0, 820, 1180}));
    EXPECT_TRUE(w.isKeyWindow());
    EXPECT_EQ(w.rootViewController()->view()->frame(), w.bounds());
    EXPECT_EQ(driver.render().width(), 1640);
  }
  EXPECT_EQ(DeviceProfile::current(), before);
  EXPECT_TRUE(WindowStack::shared().windows().empty());
}

TEST_F(HostsTestDriverTest, FindsByIdentifierAndTextFromTheTopWindowDown) {
  auto root = View::make();
  auto card = View::make(Rect{10, 30, 80, 40});
  card->setAccessibilityIdentifier("card");
  auto title = View::make<Caption>(Rect{5, 5, 70, 20}, "Daily");
  title->setAccessibilityIdentifier("title");
  card->addSubview(title);
  auto badge = View::make(Rect{60, 0, 20, 20});
  badge->setAccessibilityLabel("New");
  card->addSubview(badge);
  root->addSubview(card);
  driver.install(root);
  EXPECT_EQ(root->frame(), (Rect{0, 0, 100, 200}));  // an empty frame fills the window

  auto alert = std::make_shared<Window>(Rect{20, 50, 60, 40});
  alert->setWindowLevel(WindowLevel::alert);
  auto alertTitle = View::make(Rect{0, 0, 60, 20});
  alertTitle->setAccessibilityIdentifier("title");
  alert->addSubview(alertTitle);
  alert->setHidden(false);

  EXPECT_EQ(driver.find("card"), card.get());
  EXPECT_EQ(driver.find("title"), alertTitle.get());  // the top window first
  EXPECT_EQ(driver.findAll("title"), (std::vector<View*>{alertTitle.get(), title.get()}));
  EXPECT_EQ(driver.find("nothing"), nullptr);

  EXPECT_EQ(driver.findByText("New"), badge.get());  // the accessibility label
  EXPECT_EQ(driver.findByText("Daily"), nullptr);    // no reader knows captions yet
  {
    auto reader = TestDriver::addTextReader([](const View& v) -> std::optional<std::string> {
      if (auto* c = dynamic_cast<const Caption*>(&v)) return c->text();
      return std::nullopt;
    });
    EXPECT_EQ(driver.findByText("Daily"), title.get());
    title->setHidden(true);
    EXPECT_EQ(driver.findByText("Daily"), title.get());  // hidden views are found too
  }
  EXPECT_EQ(driver.findByText("Daily"), nullptr);  // the reader went with its cancellable
  EXPECT_EQ(TestDriver::textOf(*card), std::nullopt);

  EXPECT_EQ(driver.findAll([](const View& v) { return v.isHidden(); }), (std::vector<View*>{title.get()}));
}

TEST_F(HostsTestDriverTest, DumpsTheTreeWithTypesFramesIdentifiersAndText) {
  auto root = View::make(Rect{0, 0, 100, 200});
  auto card = View::make(Rect{10, 30, 80, 40.5});
  card->setAccessibilityIdentifier("card");
  auto badge = View::make(Rect{60, 0, 20, 20});
  badge->setAccessibilityLabel("New");
  badge->setHidden(true);
  card->addSubview(badge);
  root->addSubview(card);
  root->addSubview(View::make<TouchRecorder>(Rect{0, 100, 100, 100}));
  driver.install(root);
  EXPECT_EQ(driver.dumpTree(),
            "Window (0, 0, 100, 200)\n"
            "  View (0, 0, 100, 200)\n"
            "    View (10, 30, 80, 40.5) id=\"card\"\n"
            "      View (60, 0, 20, 20) text=\"New\" hidden\n"
            "    (anonymous namespace)::TouchRecorder (0, 100, 100, 100)\n");
}

TEST_F(HostsTestDriverTest, TapsReachTheViewAtItsCentreThroughTheDispatcher) {
  auto root = View::make(Rect{0, 0, 100, 200});
  auto target = View::make<TouchRecorder>(Rect{20, 40, 40, 20});
  root->addSubview(target);
  driver.install(root);

  driver.tap(*target);
  ASSERT_EQ(target->phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
  EXPECT_EQ(target->callbacks[0].locations, (std::vector<Point>{{20, 10}}));
  EXPECT_NEAR(target->callbacks[1].time - target->callbacks[0].time, 0.05, 1e-9);

  target->callbacks.clear();
  driver.tap({5, 5});  // outside the target
  EXPECT_TRUE(target->callbacks.empty());

  auto detached = View::make(Rect{0, 0, 10, 10});
  EXPECT_THROW(driver.tap(*detached), std::invalid_argument);
}

TEST_F(HostsTestDriverTest, TappingAButtonFoundByItsTitleRunsItsAction) {
  auto root = View::make();
  auto heading = View::make<Label>("Settings");
  heading->setFrame({10, 30, 80, 20});
  auto play = View::make<Button>("Play");
  play->setFrame({10, 100, 80, 44});
  int played = 0;
  play->addAction(ControlEvent::PrimaryActionTriggered, [&](Control&) { ++played; });
  root->addSubview(heading);
  root->addSubview(play);
  driver.install(root);

  EXPECT_EQ(driver.findByText("Settings"), heading.get());
  View* found = driver.findByText("Play");
  ASSERT_EQ(found, play.get());
  driver.tap(*found);
  EXPECT_EQ(played, 1);
  driver.drag({50, 122}, {50, 300});  // dragged far off before lifting: no action
  EXPECT_EQ(played, 1);
  EXPECT_NE(driver.dumpTree().find("Button (10, 100, 80, 44) text=\"Play\""), std::string::npos);
}

TEST_F(HostsTestDriverTest, DragsMoveOneFingerInStepsOverTheDuration) {
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  driver.drag({10, 10}, {60, 110}, 0.5, 5);

  ASSERT_EQ(target->callbacks.size(), 7u);
  EXPECT_EQ(target->callbacks.front().phase, TouchPhase::Began);
  EXPECT_EQ(target->callbacks.back().phase, TouchPhase::Ended);
  EXPECT_EQ(target->callbacks[1].locations, (std::vector<Point>{{20, 30}}));
  EXPECT_EQ(target->callbacks[5].locations, (std::vector<Point>{{60, 110}}));
  EXPECT_NEAR(target->callbacks.back().time - target->callbacks.front().time, 0.5, 1e-9);
}

TEST_F(HostsTestDriverTest, PinchesMoveTwoFingersTogetherInEachEvent) {
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  driver.pinch({50, 100}, 20, 80, 0.3, 3);

  ASSERT_EQ(target->phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                                       TouchPhase::Moved, TouchPhase::Ended}));
  for (const auto& c : target->callbacks) EXPECT_EQ(c.locations.size(), 2u);
  EXPECT_EQ(target->callbacks[0].locations, (std::vector<Point>{{40, 100}, {60, 100}}));
  EXPECT_EQ(target->callbacks[3].locations, (std::vector<Point>{{10, 100}, {90, 100}}));
}

TEST_F(HostsTestDriverTest, MultiTouchPlaysTheScriptInTimeOrderAndLiftsFingersLeftDown) {
  using Phase = TestDriver::TouchStep::Phase;
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  const double start = Clock::shared().mediaTime();
  driver.multiTouch({
      {0.2, 1, Phase::Move, {15, 15}},
      {0.2, 2, Phase::Move, {35, 35}},  // the same time as the step above: one event
      {0.0, 1, Phase::Down, {10, 10}},
      {0.1, 2, Phase::Down, {30, 30}},
      {0.3, 1, Phase::Up, {15, 15}},
  });
  ASSERT_EQ(target->phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Began, TouchPhase::Moved,
                                                       TouchPhase::Ended, TouchPhase::Ended}));
  EXPECT_EQ(target->callbacks[2].locations, (std::vector<Point>{{15, 15}, {35, 35}}));
  EXPECT_NEAR(target->callbacks[2].time - start, 0.2, 1e-9);
  EXPECT_EQ(target->callbacks[4].locations, (std::vector<Point>{{35, 35}}));  // lifted where it was
  EXPECT_NEAR(target->callbacks[4].time - start, 0.3, 1e-9);
  EXPECT_EQ(driver.touches().activeCount(), 0u);
}

TEST_F(HostsTestDriverTest, AdvanceRunsAnimationsAndPixelsFollow) {
  auto root = View::make(Rect{0, 0, 100, 200});
  root->setBackgroundColor(Color::rgb(255, 0, 0));
  driver.install(root);
  EXPECT_EQ(driver.pixel(50, 100), (Bitmap::RGBA{255, 0, 0, 255}));
  View::animate(1.0, [&] { root->setBackgroundColor(Color::rgb(0, 0, 255)); });
  driver.advance(0.5);
  const auto mid = driver.pixel(50, 100);
  EXPECT_GT(mid.r, 0);
  EXPECT_GT(mid.b, 0);
  driver.advance(0.5);
  EXPECT_EQ(driver.pixel(50, 100), (Bitmap::RGBA{0, 0, 255, 255}));
  EXPECT_THROW(driver.pixel(100, 0), std::out_of_range);
}

TEST_F(HostsTestDriverTest, TypesIntoTheFieldATapFocused) {
  auto root = View::make();
  auto field = View::make<TextField>(Rect{10, 40, 80, 30});
  field->setPlaceholder("Name");
  int returns = 0;
  field->addAction(ControlEvent::PrimaryActionTriggered, [&](Control&) { ++returns; });
  root->addSubview(field);
  driver.install(root);

  EXPECT_THROW(driver.typeText("hi"), std::logic_error);  // nothing has the focus yet
  EXPECT_THROW(driver.deleteBackward(), std::logic_error);

  driver.tap(*driver.findByText("Name"));  // found by its placeholder
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(KeyboardNotifications::shared().isVisible());
  driver.typeText("Zoë!");
  driver.deleteBackward();
  EXPECT_EQ(field->text(), "Zoë");
  EXPECT_EQ(driver.findByText("Zoë"), field.get());
  driver.typeText("\n");
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(field->text(), "Zoë");
}

}  // namespace
}  // namespace platform::ui
