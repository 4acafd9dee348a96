// Buttons, styles, gestures and their arbitration, scrolling, and text fields, driven by the
// test driver's touches.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>

namespace platform::ui::decl::test {
namespace {

// Shows small view trees and drives them with synthetic touches, pinches, drags and typing. The
// closures in a tree write into shared pointers that the test also holds, so a test reads results
// there, from drawn pixels or from laid-out frames. Touches change state, and settle() lets the
// tree catch up before anything is checked, so it belongs between an input and its expectation.
// Expected positions assume a screen of 200 x 300 points, on which a lone view is centred at (100,
// 150).
struct Record {
  int taps = 0;
  std::vector<bool> pressed;  // every pressed flag a style was built with, in order
  std::vector<std::string> events;
};

/// Reports the configuration's pressed flag into a binding, as a reporting style does: on every
/// change, never for the first value.
struct ReportingStyle final : ButtonStyle {
  Binding<bool> isPressed;
  explicit ReportingStyle(Binding<bool> b) : isPressed(std::move(b)) {}
  AnyView makeBody(const ButtonConfiguration& c) const override {
    // The binding is copied into the closure, so the closure does not depend on the style object
    // staying alive. The label's look is left alone here; the colour changes when the binding's
    // owner rebuilds its body.
    return c.label.onChange<bool>(c.isPressed, [b = isPressed](const bool&, const bool& now) { b.set(now); });
  }
};

// Closes a loop through its own state: a touch changes the configuration's pressed flag,
// ReportingStyle writes that into `isPressed`, and the body runs again with a red label instead of
// a blue one. Tests therefore read the pressed state from a pixel: blue at 255 is at rest, red at
// 255 is pressed.
struct PressButton : View<PressButton> {
  std::shared_ptr<Record> record;
  bool enabled = true;
  State<bool> isPressed{false};
  AnyView body() const {
    record->pressed.push_back(*isPressed);
    return Button([r = record] { ++r->taps; },
                  AnyView(*isPressed ? Color::rgb(255, 0, 0) : Color::rgb(0, 0, 255)).frame(80, 40))
        .buttonStyle(std::make_shared<const ReportingStyle>(isPressed.binding()))
        .disabled(!enabled)
        .accessibilityIdentifier("button");
  }
};

class DeclarativeInteractionTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<Record> record = std::make_shared<Record>();
  // Settles after the touch, as move and up do, so a state change it causes is drawn before the
  // next line looks at a pixel or sends another event.
  void down(Point p, std::uint64_t finger = 1) {
    driver.touches().down(finger, p);
    settle();
  }
  void move(Point p, std::uint64_t finger = 1) {
    driver.touches().move(finger, p);
    settle();
  }
  void up(Point p, std::uint64_t finger = 1) {
    driver.touches().up(finger, p);
    settle();
  }
};

TEST_F(DeclarativeInteractionTest, AButtonReportsItsPressedStateIntoABindingAndRunsOnRelease) {
  show(PressButton{{}, record});
  const Point c = center("button");
  EXPECT_EQ(driver.pixel(c.x, c.y).b, 255);
  down(c);
  EXPECT_EQ(driver.pixel(c.x, c.y).r, 255);  // drawn from the button's own state
  EXPECT_EQ(record->taps, 0);
  up(c);
  EXPECT_EQ(record->taps, 1);
  EXPECT_EQ(driver.pixel(c.x, c.y).b, 255);
}

TEST_F(DeclarativeInteractionTest, ReleasingFarOutsideResetsThePressWithoutTheAction) {
  show(PressButton{{}, record});
  const Point c = center("button");
  down(c);
  // The button is 40 high, so 120 below its centre is 100 below its bottom edge.
  move({c.x, c.y + 120});  // beyond the 70-point reach
  // The press is already dropped while the finger is still down, not just at the release.
  EXPECT_EQ(driver.pixel(c.x, c.y).b, 255);
  up({c.x, c.y + 120});
  EXPECT_EQ(record->taps, 0);
}

TEST_F(DeclarativeInteractionTest, ADisabledButtonIgnoresTouches) {
  show(PressButton{{}, record, false});
  const Point c = center("button");
  down(c);
  // Still fully blue: the disabled button neither enters the pressed state nor fades its label.
  EXPECT_EQ(driver.pixel(c.x, c.y).b, 255);
  up(c);
  EXPECT_EQ(record->taps, 0);
}

TEST_F(DeclarativeInteractionTest, ADragAroundAButtonTakesOverOnceTheFingerTravels) {
  auto drags = std::make_shared<std::vector<double>>();
  show(AnyView(PressButton{{}, record})
           .frame(200, 300)
           .contentShape(Rectangle())
           .gesture(DragGesture{}.onChanged([drags](const DragValue& v) { drags->push_back(v.translation.height); })));
  const Point c = center("button");
  down(c);
  // Five points are too little travel for the drag to begin, so the button still owns the touch.
  move({c.x, c.y + 5});
  EXPECT_TRUE(drags->empty());
  // Thirty points from the centre is only 10 past the button's edge, well within its reach. The
  // press must therefore end because the drag takes over, not because the finger left.
  move({c.x, c.y + 30});
  ASSERT_FALSE(drags->empty());
  // The translation counts from where the finger went down, so the travel spent before the drag
  // took over is included.
  EXPECT_EQ(drags->back(), 30);
  EXPECT_EQ(driver.pixel(c.x, c.y).b, 255);  // no longer pressed
  up({c.x, c.y + 30});
  EXPECT_EQ(record->taps, 0);
}

// A view drawn moved by an effect (slid up under a header, say) takes touches where it is drawn,
// and its gestures see them in the space it is laid out in.
TEST_F(DeclarativeInteractionTest, AViewDrawnMovedTakesTouchesWhereItIsDrawn) {
  // Laid out, the button covers y 130 to 170; drawn, it covers 20 to 60. The two areas do not
  // overlap, so each tap below tests one place only.
  show(AnyView(PressButton{{}, record}).offset(0, -110));
  const Point laidOut = center("button");
  const Point drawn{laidOut.x, laidOut.y - 110};
  driver.tap(drawn);
  settle();
  EXPECT_EQ(record->taps, 1);
  driver.tap(laidOut);  // nothing is drawn there
  settle();
  EXPECT_EQ(record->taps, 1);

  auto locations = std::make_shared<std::vector<Point>>();
  show(AnyView(Color::black())
           .frame(100, 100)
           .gesture(DragGesture{}.onChanged([locations](const DragValue& v) { locations->push_back(v.location); }))
           .scaleEffect(2)
           .offset(0, -40));
  // Laid out at (50, 100); drawn twice the size about its centre, 40 higher: (0, 10) to (200, 210).
  down({100, 110});
  move({100, 150});
  up({100, 150});
  ASSERT_FALSE(locations->empty());
  // The gesture sits inside both effects, so they are undone from the outside in. The finger at
  // (100, 150) becomes (100, 190) without the offset, then (100, 170) when the distance of 40 from
  // the centre is halved, and (50, 70) relative to the frame's corner at (50, 100).
  EXPECT_EQ(locations->back(), (Point{50, 70}));
}

TEST_F(DeclarativeInteractionTest, HighPrioritySimultaneousAndNormalGestures) {
  auto log = std::make_shared<std::vector<std::string>>();
  auto tap = [log](std::string name) { return TapGesture{1, [log, name] { log->push_back(name); }}; };
  // Puts two tap gestures on the same view and varies only how the outer one is attached, so the
  // log shows which of them won.
  const auto build = [&](GesturePriority outer) {
    AnyView inner = AnyView(Color::black()).frame(50, 50).gesture(tap("inner"));
    switch (outer) {
      case GesturePriority::Normal:
        return inner.gesture(tap("outer"));
      case GesturePriority::High:
        return inner.highPriorityGesture(tap("outer"));
      case GesturePriority::Simultaneous:
        return inner.simultaneousGesture(tap("outer"));
    }
    // None of the three enumerators gets here; it gives the lambda a return value on the path past
    // the switch.
    return inner;
  };
  const struct {
    GesturePriority outer;
    std::vector<std::string> expected;
  } cases[] = {
      {GesturePriority::Normal, {"inner"}},
      {GesturePriority::High, {"outer"}},
      {GesturePriority::Simultaneous, {"inner", "outer"}},
  };
  // The log is compared in order: when both gestures run, the inner one has to report first.
  for (const auto& c : cases) {
    log->clear();
    show(build(c.outer));
    driver.tap({100, 150});
    settle();
    EXPECT_EQ(*log, c.expected) << static_cast<int>(c.outer);
  }
}

TEST_F(DeclarativeInteractionTest, ALabelPassingTouchesLetsTheButtonBeneathItActToo) {
  // A label laid over a button and part of the card around it: a tap on it is the label's and
  // also goes on to whatever lies beneath, the button winning over the card as without the label.
  auto log = std::make_shared<std::vector<std::string>>();
  // The label is last in the stack and so lies in front. Without `passes` it keeps the tap to
  // itself.
  const auto build = [&](bool passes) {
    AnyView label = AnyView(Color::rgb(0, 255, 0)).frame(120, 30).onTapGesture([log] { log->push_back("label"); });
    if (passes) label = label.passesTouchesThrough();
    auto button = Button([log] { log->push_back("button"); }, AnyView(Color::black()).frame(60, 60));
    return ZStack(
        {AnyView(Color::whiteColor()).frame(200, 200).onTapGesture([log] { log->push_back("card"); }), button, label});
  };
  // The card spans (0, 50) to (200, 250), the button (70, 120) to (130, 180), the label (40, 135)
  // to (160, 165).
  const struct {
    // Each point picks a different overlap. (100, 150) is inside all three, and the card stays
    // silent because the button beneath the label wins. (50, 150) is left of the button, so the
    // card gets the passed tap. (100, 125) is above the label and (100, 220) is below the button,
    // so a single view reports there. What lies beneath logs before the label.
    bool passes;
    Point at;
    std::vector<std::string> expected;
  } cases[] = {
      {false, {100, 150}, {"label"}},       {true, {100, 150}, {"button", "label"}},
      {true, {50, 150}, {"card", "label"}}, {true, {100, 125}, {"button"}},
      {true, {100, 220}, {"card"}},
  };
  for (const auto& c : cases) {
    log->clear();
    show(build(c.passes));
    driver.tap(c.at);
    settle();
    EXPECT_EQ(*log, c.expected) << c.passes << " at " << c.at.x << "," << c.at.y;
  }
}

TEST_F(DeclarativeInteractionTest, AStrokedShapeTakesTouchesOnItsLineOnly) {
  // An outline over a card: the card keeps the taps inside it, the outline takes those on its line.
  auto log = std::make_shared<std::vector<std::string>>();
  const auto build = [&](bool inside) {
    // strokeBorder keeps the 4-point line inside the frame, while stroke centres it on the edge.
    AnyView outline = inside ? Rectangle().strokeBorder(Color::black(), 4) : Rectangle().stroke(Color::black(), 4);
    return AnyView(Color::whiteColor())
        .frame(100, 100)
        .onTapGesture([log] { log->push_back("card"); })
        .overlay(outline.onTapGesture([log] { log->push_back("outline"); }));
  };
  // The frame spans (50, 100) to (150, 200). The left line covers x 48 to 52 when centred and 50
  // to 54 when inside, so 51 and 53 hit their lines while 55 and 57 fall through to the card.
  // (149, 190) lies on the inside line's right edge, 146 to 150.
  const struct {
    bool inside;
    Point at;
    const char* expected;
  } cases[] = {
      {false, {100, 150}, "card"},   {false, {51, 150}, "outline"}, {false, {100, 101}, "outline"},
      {false, {55, 150}, "card"},    {true, {100, 150}, "card"},    {true, {53, 150}, "outline"},
      {true, {149, 190}, "outline"}, {true, {57, 150}, "card"},
  };
  for (const auto& c : cases) {
    log->clear();
    show(build(c.inside));
    driver.tap(c.at);
    settle();
    EXPECT_EQ(*log, std::vector<std::string>{c.expected})
        << (c.inside ? "inside " : "centred ") << c.at.x << "," << c.at.y;
  }
}

TEST_F(DeclarativeInteractionTest, LongPressFiresAfterItsDurationOnTheVirtualClock) {
  auto fired = std::make_shared<int>(0);
  show(AnyView(Color::black()).frame(50, 50).onLongPressGesture([fired] { ++*fired; }, 0.5));
  down({100, 150});
  driver.advance(0.4);
  EXPECT_EQ(*fired, 0);
  // Brings the hold to 0.6 s, past the 0.5 s duration, with the finger still down: the gesture
  // fires without waiting for the release, and the release must not fire it again.
  driver.advance(0.2);
  EXPECT_EQ(*fired, 1);
  up({100, 150});
  EXPECT_EQ(*fired, 1);
}

TEST_F(DeclarativeInteractionTest, MagnificationFollowsTwoFingers) {
  auto scales = std::make_shared<std::vector<double>>();
  show(AnyView(Color::black()).gesture(MagnificationGesture{}.onEnded([scales](double s) { scales->push_back(s); })));
  // The fingers go from 50 to 100 apart, a scale of 2, reported once when the pinch ends.
  driver.pinch({100, 150}, 50, 100);
  settle();
  ASSERT_EQ(scales->size(), 1u);
  EXPECT_NEAR(scales->front(), 2, 0.05);
}

// Hands its offset binding out through `offsetOut` each time the body runs, so a test can read and
// set the scroll position from outside. The optional is empty until the view has been shown.
struct Scroller : View<Scroller> {
  std::shared_ptr<std::vector<ScrollPhase>> phases;
  std::shared_ptr<std::optional<Binding<Point>>> offsetOut;
  State<Point> offset{};
  AnyView body() const {
    *offsetOut = offset.binding();
    std::vector<AnyView> rows;
    for (int i = 0; i < 20; ++i) rows.push_back(AnyView(Color::white(i % 2)).frame(std::nullopt, 50));
    ScrollOptions o;
    o.offset = offset.binding();
    o.onPhaseChange = [p = phases](ScrollPhase, ScrollPhase now) { p->push_back(now); };
    return ScrollView(VStack(rows, 0), o).accessibilityIdentifier("scroll");
  }
};

TEST_F(DeclarativeInteractionTest, ScrollViewsReadAndSetTheirOffset) {
  auto phases = std::make_shared<std::vector<ScrollPhase>>();
  auto offset = std::make_shared<std::optional<Binding<Point>>>();
  show(Scroller{{}, phases, offset});
  driver.drag({100, 200}, {100, 100}, 0.25, 10);
  settle();
  EXPECT_NEAR((*offset)->get().y, 90, 1);  // the drag takes over after the 10-point slop
  // The finger was still moving when it lifted: the content glides on, then rests.
  driver.advance(3);
  // More than the drag alone gave, so the glide also writes to the binding.
  EXPECT_GT((*offset)->get().y, 90);
  EXPECT_EQ(*phases, (std::vector<ScrollPhase>{ScrollPhase::Interacting, ScrollPhase::Animating, ScrollPhase::Idle}));
  (*offset)->set({0, 5000});  // clamped to the content
  settle();
  // The content moves up as the offset grows, hence the minus sign. Twenty rows of 50 make 1000
  // points, and with 300 visible the furthest offset is 700, however large the value set.
  EXPECT_EQ(node("scroll").child()->child()->frame().y(), -(1000.0 - 300));
}

TEST_F(DeclarativeInteractionTest, ATextFieldWritesItsBindingAndFollowsFocus) {
  auto text = std::make_shared<std::string>();
  auto focused = std::make_shared<bool>(false);
  // These bindings read and write plain shared values instead of a view's State, so the test can
  // check what the field wrote without going through the tree.
  Binding<std::string> textBinding([text] { return *text; }, [text](std::string v) { *text = std::move(v); });
  Binding<bool> focusBinding([focused] { return *focused; }, [focused](bool v) { *focused = v; });
  show(TextField("Name", textBinding, focusBinding).frame(180, 30).accessibilityIdentifier("field"));
  driver.tap(center("field"));
  settle();
  EXPECT_TRUE(*focused);
  driver.typeText("Ada");
  settle();
  EXPECT_EQ(*text, "Ada");
  EXPECT_TRUE(*focused);
}

// The field has a fixed width but no fixed height, so its line range of 2 to 4 decides how tall it
// is. With no spacing in the stack, the bar beneath starts exactly where the field ends.
struct GrowingField : View<GrowingField> {
  State<std::string> text{std::string()};
  AnyView body() const {
    return VStack({TextField("Bio", text.binding(), std::nullopt, TextFieldLines{2, 4})
                       .frame(std::optional<double>(180), std::nullopt)
                       .accessibilityIdentifier("field"),
                   AnyView(Color::rgb(0, 0, 255)).frame(180, 10).accessibilityIdentifier("below")},
                  0);
  }
};

TEST_F(DeclarativeInteractionTest, AMultiLineTextFieldGrowsWithItsTextAndPushesWhatFollows) {
  show(GrowingField{});
  driver.tap(center("field"));
  settle();
  // Measured while the field is empty: it already takes its minimum of two lines.
  const double twoLines = node("field").frame().height();
  driver.typeText("one\ntwo\nthree");
  settle();
  const double threeLines = node("field").frame().height();
  EXPECT_NEAR(threeLines - twoLines, (twoLines - 14) / 2, 0.5);
  EXPECT_DOUBLE_EQ(node("below").frame().minY(), node("field").frame().maxY());
  driver.typeText("\nfour\nfive\nsix");
  settle();
  // The text now has six lines, but the growth allowed is two line heights over the starting two;
  // with the same figures the field stops at 94.
  EXPECT_NEAR(node("field").frame().height() - twoLines, twoLines - 14, 0.5);  // four lines at most
}

}  // namespace
}  // namespace platform::ui::decl::test
