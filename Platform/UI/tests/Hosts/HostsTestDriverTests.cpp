// The test driver: the device and window stack it sets up and restores, finding views by
// identifier and text, the tree dump, and touches that reach views through the touch dispatcher
// (taps, drags, pinches, two-finger pans and scripted multi-touch) on the virtual clock, a desktop's
// pointer mapped onto touches, and scripted input.
#include <Platform/Core/Clock.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/InputScript.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Event.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Input/PinchGestureRecognizer.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Input/Responder.h>
#include <Platform/UI/Input/ScrollView.h>
#include <Platform/UI/Input/Touch.h>
#include <Platform/UI/Views/View.h>
#include <Platform/UI/Views/ViewController.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::ui {
namespace {

// A view that shows a line of text, for the text lookup.
class Caption : public View {
 public:
  Caption(const Rect& frame, std::string text) : View(frame), text_(std::move(text)) {}
  // View does not know this accessor; the find test registers a reader that casts to Caption and
  // calls it.
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A view that records the touches it receives: one entry per callback.
class TouchRecorder : public View, public Responder {
 public:
  using View::View;

  // One entry stands for one callback, not one finger: two fingers moving in the same event give a
  // single entry with two locations.
  struct Callback {
    TouchPhase phase;
    std::vector<Point> locations;  // in this view's bounds space, one per touch in the callback
    double time;
  };
  std::vector<Callback> callbacks;

  // The four overrides differ only in the phase they pass to record(), so callbacks keeps the
  // order in which the dispatcher delivered them.
  void touchesBegan(const TouchSet& t, const Event& e) override { record(TouchPhase::Began, t, e); }
  void touchesMoved(const TouchSet& t, const Event& e) override { record(TouchPhase::Moved, t, e); }
  void touchesEnded(const TouchSet& t, const Event& e) override { record(TouchPhase::Ended, t, e); }
  void touchesCancelled(const TouchSet& t, const Event& e) override { record(TouchPhase::Cancelled, t, e); }

  // Reduces the record to its phases in order of arrival, so a test can compare the whole course
  // of a gesture at once.
  std::vector<TouchPhase> phases() const {
    std::vector<TouchPhase> out;
    for (const auto& c : callbacks) out.push_back(c.phase);
    return out;
  }

 private:
  // Converts the locations while the callback runs, keeping plain points rather than touches to be
  // asked later. They stand in the touch set's order, which the tests comparing whole location
  // lists rely on.
  void record(TouchPhase phase, const TouchSet& touches, const Event& event) {
    Callback c{phase, {}, event.timestamp()};
    for (const auto& touch : touches) c.locations.push_back(touch->locationIn(this));
    callbacks.push_back(std::move(c));
  }
};

class HostsTestDriverTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  // Declared after the loop it refers to, so it is destroyed before it. The screen is 100 × 200
  // points at 2x.
  TestDriver driver{loop, TestDriver::customDevice({100, 200}, 2, {20, 0, 10, 0})};
};

TEST(HostsTestDriverLifetimeTest, SetsTheDeviceAndAnEmptyStackAndRestoresTheProfile) {
  platform::test::TestLoop loop;
  const DeviceProfile before = DeviceProfile::current();
  // A window shown before the driver exists; the empty stack below proves that the driver's
  // constructor clears away what was there.
  auto leftover = std::make_shared<Window>();
  leftover->makeKeyAndVisible();
  {
    // The inner scope ends the driver's life, so the checks after it see what its destructor
    // restores.
    TestDriver driver(loop, DeviceProfile::pad());
    EXPECT_EQ(DeviceProfile::current(), DeviceProfile::pad());
    EXPECT_TRUE(WindowStack::shared().windows().empty());
    // Given a controller rather than a view, install() builds the window itself, as large as the
    // device and key.
    Window& w = driver.install(std::make_shared<ViewController>());
    EXPECT_EQ(w.frame(), (Rect{0, 0, 820, 1180}));
    EXPECT_TRUE(w.isKeyWindow());
    EXPECT_EQ(w.rootViewController()->view()->frame(), w.bounds());
    // render() gives pixels, not points: 820 points at the profile's scale of 2 are 1640.
    EXPECT_EQ(driver.render().width(), 1640);
  }
  EXPECT_EQ(DeviceProfile::current(), before);
  EXPECT_TRUE(WindowStack::shared().windows().empty());
}

TEST_F(HostsTestDriverTest, FindsByIdentifierAndTextFromTheTopWindowDown) {
  // Made without a frame on purpose; the check after install() shows that such a root is stretched
  // to the window.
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
  // The same identifier as the caption in the window below, so the lookup has to choose by window
  // order.
  alertTitle->setAccessibilityIdentifier("title");
  alert->addSubview(alertTitle);
  // Unhiding is what puts the window on the stack; its alert level places it above the driver's
  // window, though that one is key.
  alert->setHidden(false);

  EXPECT_EQ(driver.find("card"), card.get());
  EXPECT_EQ(driver.find("title"), alertTitle.get());  // the top window first
  // findAll() keeps the same order as find(): the alert's view comes before the one in the lower
  // window.
  EXPECT_EQ(driver.findAll("title"), (std::vector<View*>{alertTitle.get(), title.get()}));
  EXPECT_EQ(driver.find("nothing"), nullptr);

  EXPECT_EQ(driver.findByText("New"), badge.get());  // the accessibility label
  EXPECT_EQ(driver.findByText("Daily"), nullptr);    // no reader knows captions yet
  {
    // The registration lasts as long as the returned object, so it must be kept in a variable. A
    // reader returns nullopt for views it does not know, as for each view here that is no Caption.
    auto reader = TestDriver::addTextReader([](const View& v) -> std::optional<std::string> {
      if (auto* c = dynamic_cast<const Caption*>(&v)) return c->text();
      return std::nullopt;
    });
    EXPECT_EQ(driver.findByText("Daily"), title.get());
    title->setHidden(true);
    EXPECT_EQ(driver.findByText("Daily"), title.get());  // hidden views are found too
  }
  EXPECT_EQ(driver.findByText("Daily"), nullptr);  // the reader went with its cancellable
  // The card has neither a label nor a reader that knows it, which gives no text at all rather
  // than an empty one.
  EXPECT_EQ(TestDriver::textOf(*card), std::nullopt);

  // The predicate form walks the same windows; only the caption was hidden above, so it is the
  // single match.
  EXPECT_EQ(driver.findAll([](const View& v) { return v.isHidden(); }), (std::vector<View*>{title.get()}));
}

TEST_F(HostsTestDriverTest, DumpsTheTreeWithTypesFramesIdentifiersAndText) {
  auto root = View::make(Rect{0, 0, 100, 200});
  // The half point in the height checks that the dump prints fractions where there are any and
  // whole numbers without a decimal point.
  auto card = View::make(Rect{10, 30, 80, 40.5});
  card->setAccessibilityIdentifier("card");
  auto badge = View::make(Rect{60, 0, 20, 20});
  badge->setAccessibilityLabel("New");
  // A hidden view stays in the dump and is marked there, so a test's output can explain why
  // something was not seen.
  badge->setHidden(true);
  card->addSubview(badge);
  root->addSubview(card);
  root->addSubview(View::make<TouchRecorder>(Rect{0, 100, 100, 100}));
  driver.install(root);
  // Each level of the tree indents by two spaces, frames are in the parent's coordinates, and
  // identifier, text and the hidden mark appear only where they apply.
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

  // The centre is taken in the window and reported in the view: the frame (20, 40, 40, 20) has its
  // centre at (40, 50), which is (20, 10) in the view's bounds.
  driver.tap(*target);
  ASSERT_EQ(target->phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
  EXPECT_EQ(target->callbacks[0].locations, (std::vector<Point>{{20, 10}}));
  // A tap holds the finger down for 0.05 s of virtual time, hence the near comparison of two clock
  // readings.
  EXPECT_NEAR(target->callbacks[1].time - target->callbacks[0].time, 0.05, 1e-9);

  target->callbacks.clear();
  driver.tap({5, 5});  // outside the target
  EXPECT_TRUE(target->callbacks.empty());

  // In no window, the view has no place on the screen to touch, so the driver throws instead of
  // tapping somewhere else.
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
  // Ends the test if the lookup failed, since found is dereferenced next.
  ASSERT_EQ(found, play.get());
  driver.tap(*found);
  EXPECT_EQ(played, 1);
  // Starts at the button's centre (100 + 22 = 122) and lifts at y = 300, below even the 200-point
  // screen, so the press began on the button but did not end there.
  driver.drag({50, 122}, {50, 300});  // dragged far off before lifting: no action
  EXPECT_EQ(played, 1);
  EXPECT_NE(driver.dumpTree().find("Button (10, 100, 80, 44) text=\"Play\""), std::string::npos);
}

TEST_F(HostsTestDriverTest, DragsMoveOneFingerInStepsOverTheDuration) {
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  // Five steps of (10, 20) points each: one Began, five Moved and one Ended make the seven
  // callbacks. The first move is at (20, 30), the fifth at the end point (60, 110).
  driver.drag({10, 10}, {60, 110}, 0.5, 5);

  ASSERT_EQ(target->callbacks.size(), 7u);
  EXPECT_EQ(target->callbacks.front().phase, TouchPhase::Began);
  EXPECT_EQ(target->callbacks.back().phase, TouchPhase::Ended);
  EXPECT_EQ(target->callbacks[1].locations, (std::vector<Point>{{20, 30}}));
  EXPECT_EQ(target->callbacks[5].locations, (std::vector<Point>{{60, 110}}));
  // The duration runs from the press to the lift, 0.1 s for each of the five steps.
  EXPECT_NEAR(target->callbacks.back().time - target->callbacks.front().time, 0.5, 1e-9);
}

TEST_F(HostsTestDriverTest, PinchesMoveTwoFingersTogetherInEachEvent) {
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  // The distances are between the fingers, not from the centre: 20 apart around x = 50 is 40 and
  // 60, and 80 apart is 10 and 90. Three steps give three moves.
  driver.pinch({50, 100}, 20, 80, 0.3, 3);

  ASSERT_EQ(target->phases(), (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                                       TouchPhase::Moved, TouchPhase::Ended}));
  // Both fingers are in every callback, so a recognizer never sees one moved and the other still
  // at its old place.
  for (const auto& c : target->callbacks) EXPECT_EQ(c.locations.size(), 2u);
  EXPECT_EQ(target->callbacks[0].locations, (std::vector<Point>{{40, 100}, {60, 100}}));
  EXPECT_EQ(target->callbacks[3].locations, (std::vector<Point>{{10, 100}, {90, 100}}));
}

TEST_F(HostsTestDriverTest, MultiTouchPlaysTheScriptInTimeOrderAndLiftsFingersLeftDown) {
  using Phase = TestDriver::TouchStep::Phase;
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  // The step times count from the call, so the expected times are measured from the clock as it
  // stands here.
  const double start = Clock::shared().mediaTime();
  // Deliberately out of order: the driver sorts by time. Finger 1 goes down at 0 s and finger 2 at
  // 0.1 s, both move at 0.2 s and finger 1 lifts at 0.3 s. Finger 2 has no Up step, so the driver
  // lifts it once the script is over.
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
  // The leftover finger lifts at the time of the last step; no further time passes for it.
  EXPECT_NEAR(target->callbacks[4].time - start, 0.3, 1e-9);
  // No finger may stay down after a script, or the next gesture would begin with one too many.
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
  // Halfway both colours are present; the exact mix is left open, as it depends on the animation's
  // curve.
  EXPECT_GT(mid.r, 0);
  EXPECT_GT(mid.b, 0);
  driver.advance(0.5);
  EXPECT_EQ(driver.pixel(50, 100), (Bitmap::RGBA{0, 0, 255, 255}));
  // Coordinates run from 0 up to, but not including, the size: on a screen 100 points wide, x =
  // 100 is already outside.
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

  // Typing goes to whatever has the focus, and without one the driver throws rather than dropping
  // the text.
  EXPECT_THROW(driver.typeText("hi"), std::logic_error);  // nothing has the focus yet
  EXPECT_THROW(driver.deleteBackward(), std::logic_error);

  driver.tap(*driver.findByText("Name"));  // found by its placeholder
  EXPECT_TRUE(field->isEditing());
  EXPECT_TRUE(KeyboardNotifications::shared().isVisible());
  // The ë takes more than one byte in UTF-8. Deleting once must remove just the exclamation mark
  // and leave that letter whole.
  driver.typeText("Zoë!");
  driver.deleteBackward();
  EXPECT_EQ(field->text(), "Zoë");
  EXPECT_EQ(driver.findByText("Zoë"), field.get());
  // In this field a newline is the return key: it triggers the primary action and adds nothing to
  // the text.
  driver.typeText("\n");
  EXPECT_EQ(returns, 1);
  EXPECT_EQ(field->text(), "Zoë");
}

// ---- A desktop's pointer as touches, and scripted input ------------------------------------------

namespace desktop {

// Returns -1 for anything but two points. No real distance is negative, so a callback with the
// wrong number of fingers fails the comparison.
double spread(const std::vector<Point>& two) {
  return two.size() == 2 ? std::hypot(two[1].x - two[0].x, two[1].y - two[0].y) : -1;
}
// Reads the first two points unchecked, so it is meant for callbacks that hold two fingers.
Point midpoint(const std::vector<Point>& two) { return {(two[0].x + two[1].x) / 2, (two[0].y + two[1].y) / 2}; }

}  // namespace desktop

// A screen wide enough for a desktop pinch's fingers.
class HostsDesktopTest : public ::testing::Test {
 protected:
  platform::test::TestLoop loop;
  TestDriver driver{loop, TestDriver::customDevice({400, 400}, 1)};
  // Installs a fresh recorder over the whole screen, so a loop over cases starts each one with no
  // callbacks, and view coordinates equal window coordinates.
  std::shared_ptr<TouchRecorder> install() {
    auto target = View::make<TouchRecorder>(Rect{0, 0, 400, 400});
    driver.install(target);
    return target;
  }
};

TEST_F(HostsDesktopTest, DesktopButtonsAreOneFingerOrATwoFingerPanUnderThePointer) {
  using Button = DesktopInput::Button;
  struct Case {
    const char* name;
    Button button;
    bool control;
    std::size_t fingers;
  } cases[] = {{"left", Button::Left, false, 1},
               {"right", Button::Right, false, 2},
               {"middle", Button::Middle, false, 2},
               {"control-left pinches", Button::Left, true, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto target = install();
    auto& d = driver.desktop();
    // The control key is passed at the press and decides the gesture there; the later moves and
    // the release do not repeat it.
    d.buttonDown(c.button, {200, 200}, c.control);
    d.pointerMoved({200, 230});
    // Had this release been taken for the pressed button's, the gesture would end here and the
    // last move to y = 240 would be missing.
    d.buttonUp(c.button == Button::Left ? Button::Right : Button::Left, {200, 230});  // another button: nothing
    // The release is 10 points below the last move, which gives a second Moved before the Ended:
    // the fingers go to where the button was let go, then lift.
    d.buttonUp(c.button, {200, 240});
    driver.settle();
    ASSERT_EQ(target->phases(),
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
    for (const auto& cb : target->callbacks) ASSERT_EQ(cb.locations.size(), c.fingers);
    if (c.fingers == 1) {
      EXPECT_EQ(target->callbacks[1].locations, (std::vector<Point>{{200, 230}}));
    } else if (!c.control) {
      // Side by side, the pointer between them, moving with it.
      EXPECT_EQ(target->callbacks[0].locations, (std::vector<Point>{{180, 200}, {220, 200}}));
      // The release at y = 240 carries both fingers along, their distance unchanged.
      EXPECT_EQ(desktop::midpoint(target->callbacks[2].locations), (Point{200, 240}));
      EXPECT_DOUBLE_EQ(desktop::spread(target->callbacks[2].locations), DesktopInput::kPanFingerSpacing);
    } else {
      // About where it was pressed, the fingers apart by twice the pointer's way down.
      EXPECT_EQ(desktop::midpoint(target->callbacks[1].locations), (Point{200, 200}));
      // The pointer went down 30 points, from 200 to 230, so the distance has grown by 2 × 30 = 60
      // while the midpoint stayed at the press.
      EXPECT_DOUBLE_EQ(desktop::spread(target->callbacks[1].locations), DesktopInput::kDragPinchStartDistance + 60);
    }
    EXPECT_EQ(driver.touches().activeCount(), 0u);
  }
}

TEST_F(HostsDesktopTest, TheWheelScrollsTheScrollViewUnderThePointerAndZoomsElsewhere) {
  namespace decl = platform::ui::decl;
  // Twenty rows of 50 points make 1000 points of content in a list 200 points high, leaving 800 to
  // scroll.
  std::vector<decl::AnyView> rows;
  for (int i = 0; i < 20; ++i)
    rows.push_back(
        decl::AnyView(Color::rgb(10 * i, 0, 0)).frame(400, 50).accessibilityIdentifier("row" + std::to_string(i)));
  // The list fills the upper 200 points and a plain colour the lower 200, so the pointer's y alone
  // decides between scrolling and zooming.
  auto host = std::make_shared<decl::HostingView>(
      decl::VStack({decl::ScrollView(decl::VStack(std::move(rows), 0)).frame(400, 200),
                    decl::AnyView(Color::whiteColor()).frame(400, 200)},
                   0));
  driver.install(host);
  driver.settle();
  // Looks the row up anew at each call, so it reads the current layout. The value is 0 at rest and
  // goes negative as the list moves up.
  const auto top = [&] { return host->windowFrame(*host->findNode("row0")).minY(); };
  auto& d = driver.desktop();
  d.wheel({200, 100}, -2);  // towards the person: on down the list
  driver.settle();
  EXPECT_DOUBLE_EQ(top(), -2 * DesktopInput::kWheelScrollStep);
  EXPECT_EQ(driver.touches().activeCount(), 0u) << "a scroll is no pinch";
  // Five notches back after two down would overshoot by three; the offset is held at the top
  // instead.
  d.wheel({200, 100}, 5);  // back past the top: it stops there
  driver.settle();
  EXPECT_DOUBLE_EQ(top(), 0);
  d.wheel({200, 100}, 0, 1);  // sideways: this list does not scroll that way, and nothing zooms
  driver.settle();
  EXPECT_DOUBLE_EQ(top(), 0);
  driver.advance(1);
  d.wheel({200, 300}, -1);  // below the list the wheel still zooms
  driver.settle();
  // The wheel's two fingers are still down here, since a pinch lifts only after the wheel has
  // rested for a while.
  EXPECT_EQ(driver.touches().activeCount(), 2u);
  EXPECT_DOUBLE_EQ(top(), 0);
  // Long enough at rest for the pinch to lift, so the count of fingers at the end of the test
  // speaks of the retained scroll view alone.
  driver.advance(1);

  // A retained scroll view scrolls the same way, within its content.
  auto scroll = View::make<ScrollView>(Rect{0, 0, 400, 200});
  scroll->setContentSize({400, 1000});
  driver.install(scroll);
  // Notches and offset have opposite signs: a negative notch moves the content up, which makes the
  // offset grow.
  d.wheel({200, 100}, -3);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 3 * DesktopInput::kWheelScrollStep);
  // Far more than is left: the offset stops at the content's height less the view's, 1000 - 200 =
  // 800.
  d.wheel({200, 100}, -100);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 800);
  EXPECT_EQ(driver.touches().activeCount(), 0u);
}

TEST_F(HostsDesktopTest, TheWheelAndATouchpadPinchAboutThePointerAndLiftOnceTheyRest) {
  auto target = install();
  auto& d = driver.desktop();
  d.wheel({200, 150}, 2);
  // Shorter than the rest after which a pinch lifts, so the next notch joins the fingers already
  // down.
  driver.advance(0.1);
  d.wheel({200, 150}, -1);  // the same pinch, back one notch
  driver.settle();
  // A fresh pinch first goes out past a recognizer's start and back (the step that starts a
  // pinch is not applied), then moves once a notch.
  const std::vector<TouchPhase> opened{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved,
                                       TouchPhase::Moved};
  // The single Began shows that both turns of the wheel belong to one pinch. The first three
  // callbacks open it, and the last two are the turns.
  ASSERT_EQ(target->phases(), opened);
  EXPECT_EQ(desktop::midpoint(target->callbacks[0].locations), (Point{200, 150}));
  EXPECT_GT(desktop::spread(target->callbacks[1].locations),
            DesktopInput::kWheelPinchStartDistance + PinchGestureRecognizer::kHysteresis);
  // Back at the start distance, so the notches that follow are measured from a known base and none
  // is lost to the recognizer's threshold.
  EXPECT_DOUBLE_EQ(desktop::spread(target->callbacks[2].locations), DesktopInput::kWheelPinchStartDistance);
  // Each notch multiplies the distance by 1.1: two notches give 1.1 × 1.1 = 1.21, and one back
  // gives 1.1 again.
  EXPECT_NEAR(desktop::spread(target->callbacks[3].locations), DesktopInput::kWheelPinchStartDistance * 1.21, 1e-9);
  EXPECT_NEAR(desktop::spread(target->callbacks[4].locations), DesktopInput::kWheelPinchStartDistance * 1.1, 1e-9);
  driver.advance(0.1);
  EXPECT_EQ(target->callbacks.size(), 5u) << "still down while the wheel turns";
  // Now 0.2 s since the last notch. After 0.1 s the fingers were still down, so the rest that
  // lifts them lies between the two.
  driver.advance(0.1);
  // At rest the fingers report themselves still, then lift: the last step is no change.
  ASSERT_EQ(target->callbacks.size(), 7u);
  EXPECT_EQ(target->callbacks[5].phase, TouchPhase::Moved);
  // A move without any change just before the lift leaves a recognizer no speed to carry on with.
  EXPECT_EQ(target->callbacks[5].locations, target->callbacks[4].locations);
  EXPECT_EQ(target->callbacks.back().phase, TouchPhase::Ended);

  // A touchpad's spreading fingers open the pinch; a notch of zero, or nothing finite, is nothing.
  target->callbacks.clear();
  // Neither call may open a pinch: zero changes nothing, and a NaN would otherwise end up in the
  // fingers' positions.
  d.wheel({200, 150}, 0);
  d.touchpadPinch({200, 150}, std::nan(""));
  driver.settle();
  EXPECT_TRUE(target->callbacks.empty());
  // A positive amount spreads the fingers and a negative one closes them. The earlier pinch has
  // lifted, so this one goes through the full opening again.
  d.touchpadPinch({220, 160}, 0.05);
  d.touchpadPinch({220, 160}, -0.05);
  driver.settle();
  ASSERT_EQ(target->phases(), opened);
  EXPECT_GT(desktop::spread(target->callbacks[3].locations), DesktopInput::kWheelPinchStartDistance);
  EXPECT_LT(desktop::spread(target->callbacks[4].locations), desktop::spread(target->callbacks[3].locations));
  // A press ends the pinch first; losing the focus cancels what is down.
  d.buttonDown(DesktopInput::Button::Left, {10, 10});
  // The press put one finger down, and cancelling ends it as Cancelled rather than Ended, so that
  // no view takes it for a finished tap.
  d.cancel();
  driver.settle();
  EXPECT_EQ(target->phases().back(), TouchPhase::Cancelled);
  EXPECT_EQ(driver.touches().activeCount(), 0u);
  EXPECT_FALSE(d.isGestureActive());
}

TEST_F(HostsDesktopTest, APinchKeepsItsFingersOnTheScreenAndStartsAfreshWhenItRunsOutOfRoom) {
  auto target = install();
  auto& d = driver.desktop();
  d.wheel({200, 150}, 20);                              // 6.7 times: more than one pinch can spread on this screen
  d.wheel({8, 200}, 1);                                 // at the left edge the fingers go one above the other
  d.buttonDown(DesktopInput::Button::Right, {5, 300});  // a pan at the edge: both fingers on it
  d.buttonUp(DesktopInput::Button::Right, {5, 300});
  driver.settle();
  int began = 0;
  for (const auto& c : target->callbacks) {
    // Both fingers of a gesture go down in one callback, so counting Began callbacks counts
    // gestures, not fingers.
    began += c.phase == TouchPhase::Began ? 1 : 0;
    for (const auto& p : c.locations) {
      EXPECT_GE(p.x, 0);
      // The far edge itself is allowed: positions from 0 to 400 inclusive count as on the screen.
      EXPECT_LE(p.x, 400);
      EXPECT_GE(p.y, 0);
      EXPECT_LE(p.y, 400);
    }
  }
  EXPECT_EQ(began, 4) << "the long pinch in two, the edge pinch, the pan";
  EXPECT_EQ(driver.touches().activeCount(), 0u);
}

TEST_F(HostsDesktopTest, AWheelPinchPutsBothFingersOnTheViewUnderThePointer) {
  // Bars over a board, as a screen's toolbar and palette lie over its board: a finger on a bar
  // would leave the board one finger, and no pinch.
  struct Case {
    const char* name;
    Point pointer;
    std::vector<Rect> bars;
    // The expected distance at the start. In the first case 39 puts the fingers at x = 20.5 and
    // 59.5, both on the screen and above the bar that begins at y = 250. In the second, the
    // visible board spans y from 180 to 220 around the pointer, so vertical fingers need less than
    // 40.
    double distance;
    bool vertical;
  } cases[] = {
      // One above the other (the screen's roomier way here) the lower finger would be on the bar.
      {"side by side instead", {40, 200}, {{0, 250, 400, 150}}, 39, false},
      // Only a small square of the board shows: the fingers come closer until both are on it.
      {"closer together",
       {40, 200},
       {{0, 0, 400, 180}, {0, 220, 400, 180}, {0, 180, 25, 40}, {55, 180, 345, 40}},
       DesktopInput::kWheelPinchStartDistance * 0.75 * 0.75 * 0.75 * 0.75,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto board = install();
    std::vector<std::shared_ptr<TouchRecorder>> bars;
    for (const Rect& frame : c.bars) {
      bars.push_back(View::make<TouchRecorder>(frame));
      // Added on top of the board, each bar takes the touches within its frame; a finger placed
      // there would not show up in the board's record.
      board->addSubview(bars.back());
    }
    driver.desktop().wheel(c.pointer, 1);
    driver.settle();
    // The first and last callbacks are read below, which needs at least one entry.
    ASSERT_FALSE(board->callbacks.empty());
    const auto& began = board->callbacks.front().locations;
    ASSERT_EQ(began.size(), 2u);
    EXPECT_EQ(desktop::midpoint(began), c.pointer);
    EXPECT_DOUBLE_EQ(desktop::spread(began), c.distance);
    // Equal x values mean one finger above the other, different ones side by side.
    EXPECT_EQ(began[0].x == began[1].x, c.vertical);
    EXPECT_GT(desktop::spread(board->callbacks.back().locations), c.distance) << "and it pinches";
    for (const auto& bar : bars) EXPECT_TRUE(bar->callbacks.empty());
    // Lets the resting pinch lift before the next case installs its own board, so that no finger
    // carries over.
    driver.advance(1);
  }
}

TEST_F(HostsTestDriverTest, TwoFingerPansMoveBothFingersTogether) {
  auto target = View::make<TouchRecorder>(Rect{0, 0, 100, 200});
  driver.install(target);
  // The 30 is the distance between the fingers and stays constant. Four steps make six callbacks,
  // and the third of them, the second move, is halfway at y = 100.
  driver.twoFingerPan({50, 50}, {50, 150}, 30, 0.2, 4);
  ASSERT_EQ(target->callbacks.size(), 6u);
  for (const auto& c : target->callbacks) EXPECT_DOUBLE_EQ(desktop::spread(c.locations), 30);
  EXPECT_EQ(desktop::midpoint(target->callbacks[2].locations), (Point{50, 100}));
  EXPECT_EQ(target->callbacks.back().phase, TouchPhase::Ended);
}

TEST(InputScriptTest, ReadsEachGestureAndRefusesWhatItCannotRead) {
  const auto script = InputScript::parse(
      "# a board, scripted\n"
      "0 tap 10 20\n"
      "\n"
      "0.5 drag 1 2 3 4 1.5   # one finger\n"
      "1 pinch 50 60 40 120\n"
      "2 pan 5 6 7 8\r\n"
      "3 wheel 9 10 -2\n");
  using K = InputScript::Kind;
  // Seven lines give five gestures: the comment and the blank line add none, and the trailing
  // comment and the carriage return do not disturb theirs.
  ASSERT_EQ(script.gestures().size(), 5u);
  // A tap has no second point, so its end is set to its start. The equality compares the other
  // fields too, which must hold their defaults.
  EXPECT_EQ(script.gestures()[0], (InputScript::Gesture{.at = 0, .kind = K::Tap, .from = {10, 20}, .to = {10, 20}}));
  EXPECT_EQ(script.gestures()[1].duration, 1.5);
  EXPECT_EQ(script.gestures()[1].to, (Point{3, 4}));
  EXPECT_EQ(script.gestures()[2].endDistance, 120);
  // The pinch line gives no duration and gets 0.25 s; the drag above names its own as a fifth
  // number.
  EXPECT_EQ(script.gestures()[2].duration, 0.25);
  EXPECT_EQ(script.gestures()[3].kind, K::Pan);
  EXPECT_EQ(script.gestures()[4].notches, -2);

  const struct {
    const char* text;
    const char* says;
  } bad[] = {{"1 swipe 1 2", "line 1: unknown gesture 'swipe'"},
             {"\n1 tap 1", "line 2: 'tap' takes 2 numbers"},
             {"1 tap 1 x", "'x' is not a number"},
             {"-1 tap 1 2", "the time must be"},
             {"1 tap 1 nan", "'nan' is not a number"},
             {"1 drag 1 2 3 4 0", "at most 60 s"},
             {"1 pinch 1 2 0 40", "distances are more than 0"},
             {"tap", "a time and a gesture"}};
  for (const auto& b : bad) {
    try {
      (void)InputScript::parse(b.text);
      // Reached only when parse() accepted the text. The failure is not fatal, so the remaining
      // rows are still tried.
      ADD_FAILURE() << b.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
    }
  }
  // One character over the limit and nothing but spaces, so no gesture could be the reason for
  // refusing it.
  EXPECT_THROW((void)InputScript::parse(std::string(InputScript::kMaximumLength + 1, ' ')), std::invalid_argument);
  std::string many;
  // The <= makes one gesture more than the maximum.
  for (std::size_t i = 0; i <= InputScript::kMaximumGestures; ++i) many += "0 tap 1 1\n";
  EXPECT_THROW((void)InputScript::parse(many), std::invalid_argument);
}

TEST_F(HostsDesktopTest, AScriptPlaysItsGesturesOnTheClockAndStopsWhenLetGo) {
  auto target = install();
  const auto script = InputScript::parse("0.1 pan 50 50 50 100 0.2\n1 wheel 200 150 1\n5 tap 1 1\n");
  // The returned handle keeps the playback going and must be held for as long as the script should
  // run.
  auto play = script.play(&driver.touches());
  driver.advance(0.05);
  EXPECT_TRUE(target->callbacks.empty());
  // The clock is now at 0.35 s, past the pan's end at 0.1 + 0.2 = 0.3 s.
  driver.advance(0.3);
  ASSERT_FALSE(target->callbacks.empty());
  EXPECT_EQ(target->callbacks.front().locations.size(), 2u) << "the pan is two fingers";
  EXPECT_EQ(target->phases().back(), TouchPhase::Ended);
  EXPECT_EQ(desktop::midpoint(target->callbacks.back().locations), (Point{50, 100}));
  target->callbacks.clear();
  // At 1.05 s the wheel's notch at 1 s has been played, but its pinch has not rested long enough
  // to lift.
  driver.advance(0.7);
  // The notch's pinch: down, past the recognizer's start and back, then the notch.
  ASSERT_EQ(target->phases(),
            (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Moved}));
  play.reset();  // let go mid-pinch: lifted, and the tap at 5 s never comes
  // Runs to 6.05 s, beyond the tap at 5 s, whose Began and Ended would follow the Cancelled if the
  // script were still playing.
  driver.advance(5);
  EXPECT_EQ(target->phases().back(), TouchPhase::Cancelled);
  EXPECT_EQ(driver.touches().activeCount(), 0u);
}

}  // namespace
}  // namespace platform::ui
