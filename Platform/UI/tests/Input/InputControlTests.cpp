// Controls: the events a tracked finger sends (down, drag inside/outside with the 70-point
// tolerance, up inside/outside, cancel), highlighting, disabled controls, and a button's primary
// action; words and pictures laid over a button leave it its taps.
#include "InputTestSupport.h"

#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/Control.h>
#include <Platform/UI/Input/ImageView.h>
#include <Platform/UI/Input/Label.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>

namespace platform::ui::test {
namespace {

using InputControlTest = InputTest;

// Collects short names for a control's events in the order they arrive, so a test can compare a
// whole touch with one list. The actions keep a pointer to the log, so it must stay in place and
// alive while the control can send events.
struct EventLog {
  std::vector<std::string> names;
  void attach(Control& c) {
    const std::pair<ControlEvent, const char*> events[] = {
        {ControlEvent::TouchDown, "down"},          {ControlEvent::TouchDownRepeat, "repeat"},
        {ControlEvent::TouchDragInside, "drag-in"}, {ControlEvent::TouchDragOutside, "drag-out"},
        {ControlEvent::TouchDragEnter, "enter"},    {ControlEvent::TouchDragExit, "exit"},
        {ControlEvent::TouchUpInside, "up-in"},     {ControlEvent::TouchUpOutside, "up-out"},
        {ControlEvent::TouchCancel, "cancel"},      {ControlEvent::PrimaryActionTriggered, "primary"},
    };
    for (const auto& [event, name] : events) {
      // The init capture copies the name into the action; before C++20 a lambda could not capture
      // a structured binding directly.
      c.addAction(event, [this, n = std::string(name)](Control&) { names.push_back(n); });
    }
  }
};

TEST_F(InputControlTest, TrackedFingerSendsTheControlEvents) {
  struct Case {
    const char* name;
    std::vector<Point> path;  // landing point, moves…, lifting point (screen; the control is 100,100 100×50)
    std::vector<std::string> events;
  };
  // The button spans x 100 to 200 and y 100 to 150, so with the 70-point tolerance a drag stays
  // inside up to x 270 and y 220. Hence x 260 still ends in "up-in", while x 280 and y 300 count
  // as outside. Crossing the edge sends "exit" or "enter" first, then the drag event for the new
  // side.
  const Case cases[] = {
      {"tap", {{150, 125}, {150, 125}}, {"down", "up-in", "primary"}},
      {"drag within", {{150, 125}, {160, 130}, {160, 130}}, {"down", "drag-in", "up-in", "primary"}},
      {"within tolerance", {{150, 125}, {260, 125}, {260, 125}}, {"down", "drag-in", "up-in", "primary"}},
      {"beyond tolerance", {{150, 125}, {280, 125}, {280, 125}}, {"down", "exit", "drag-out", "up-out"}},
      {"out and back",
       {{150, 125}, {150, 300}, {150, 140}, {150, 140}},
       {"down", "exit", "drag-out", "enter", "drag-in", "up-in", "primary"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = View::make(Rect{0, 0, 320, 480});
    auto button = View::make<Button>("OK");
    button->setFrame({100, 100, 100, 50});
    root->addSubview(button);
    auto window = showWindow(root);
    EventLog log;
    log.attach(*button);

    touches.touchDown(1, c.path.front());
    EXPECT_TRUE(button->isHighlighted());
    // Skips the first and last points, which are the landing and the lift. The "tap" row has just
    // two points, so it sends no move at all.
    for (std::size_t i = 1; i + 1 < c.path.size(); ++i) touches.touchMove(1, c.path[i]);
    // The highlight follows the finger: on while it is within the tolerance, off once it has left,
    // even though tracking goes on.
    EXPECT_EQ(button->isHighlighted(), button->isTouchInside());
    touches.touchUp(1, c.path.back());
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_FALSE(button->isTracking());
    EXPECT_EQ(log.names, c.events);
    // Hides this row's window so that it does not stay up over the next row's button.
    window->setHidden(true);
    advance(1);  // no double-tap counting between cases
  }
}

TEST_F(InputControlTest, ARecognizerOrTheSystemCancelsTracking) {
  auto root = View::make(Rect{0, 0, 320, 480});
  auto button = View::make<Button>("OK");
  button->setFrame({100, 100, 100, 50});
  root->addSubview(button);
  auto window = showWindow(root);
  auto pan = std::make_shared<PanGestureRecognizer>();
  addGestureRecognizer(*root, pan);
  EventLog log;
  log.attach(*button);

  // The drag ends at y 200, inside the tolerance that reaches y 220, so no "exit" is due. One
  // "drag-in" gets through before the pan recognizes, then the button hears "cancel" and no up
  // event.
  drag(1, {150, 125}, {150, 200});  // the superview's pan takes the touch
  EXPECT_EQ(log.names, (std::vector<std::string>{"down", "drag-in", "cancel"}));
  EXPECT_FALSE(button->isHighlighted());

  log.names.clear();
  // With the pan off, the second "cancel" can come only from cancelAll(). The pause keeps the new
  // touch from counting as a repeat of the earlier one.
  pan->setEnabled(false);
  advance(1);
  touches.touchDown(2, {150, 125});
  touches.cancelAll();
  EXPECT_EQ(log.names, (std::vector<std::string>{"down", "cancel"}));
}

TEST_F(InputControlTest, DisabledControlPassesTouchesOnAndRepeatTapsAreMarked) {
  auto root = View::make<RecordingView>(Rect{0, 0, 320, 480});
  auto button = View::make<Button>("OK");
  button->setFrame({100, 100, 100, 50});
  root->addSubview(button);
  auto window = showWindow(root);
  EventLog log;
  log.attach(*button);

  // A disabled button logs nothing and does not swallow the touch either: the root behind it
  // records both the start and the end.
  button->setEnabled(false);
  tap(1, {150, 125});
  EXPECT_TRUE(log.names.empty());
  EXPECT_EQ(root->calls, (std::vector<std::string>{"began", "ended"}));

  button->setEnabled(true);
  // A full second separates this tap from the one before, while the 0.1 seconds below is short
  // enough to make the next a repeat. The second landing therefore logs "down" and then "repeat".
  advance(1);
  tap(2, {150, 125});
  advance(0.1);
  tap(3, {150, 125});
  EXPECT_EQ(log.names, (std::vector<std::string>{"down", "up-in", "primary", "down", "repeat", "up-in", "primary"}));
}

TEST_F(InputControlTest, WordsAndPicturesLaidOverAButtonLeaveItItsTaps) {
  struct Case {
    const char* name;
    std::shared_ptr<View> cover;
    bool coverTakesTouches;
    bool buttonTapped;
  };
  // The first two rows rely on the default, under which labels and image views let touches
  // through. The third switches touches on for a label, which then takes the tap itself.
  const Case cases[] = {
      {"label", View::make<Label>("Continue"), false, true},
      {"image view", View::make<ImageView>(), false, true},
      {"label told to take touches", View::make<Label>("Terms"), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = View::make(Rect{0, 0, 320, 480});
    auto button = View::make<Button>("");
    button->setFrame({100, 100, 100, 50});
    root->addSubview(button);
    c.cover->setFrame({100, 100, 100, 50});
    if (c.coverTakesTouches) c.cover->setUserInteractionEnabled(true);
    // Added after the button and with the same frame, so the cover lies on top of it everywhere.
    root->addSubview(c.cover);
    auto window = showWindow(root);
    int taps = 0;
    button->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });

    tap(1, {150, 125});
    EXPECT_EQ(taps, c.buttonTapped ? 1 : 0);
    window->setHidden(true);
    advance(1);
  }
}

TEST_F(InputControlTest, RemovedActionsStopRunning) {
  auto control = View::make<Control>(Rect{0, 0, 10, 10});
  int runs = 0;
  // One registration covers two events under a single id, so one removeAction() call drops both.
  // Only the first ValueChanged counts: TouchDown is not among the registered events, and the last
  // send comes after the removal.
  const auto id = control->addAction(ControlEvent::ValueChanged | ControlEvent::TouchUpInside,
                                     [&](Control&) { ++runs; });
  control->sendActions(ControlEvent::ValueChanged);
  control->sendActions(ControlEvent::TouchDown);
  control->removeAction(id);
  control->sendActions(ControlEvent::ValueChanged);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace platform::ui::test
