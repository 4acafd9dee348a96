// A desktop's forms of the phone's gestures and keys, through the same calls the window host
// makes: a text field's editing keys with the pasteboard, shortcuts in the order they were shown,
// the wheel over a list that scrolls sideways, and a pan released after the pointer rested.
#include <Platform/System/Pasteboard.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/UI/Declarative/HostingView.h>
#include <Platform/UI/Declarative/KeyboardShortcut.h>
#include <Platform/UI/Declarative/Node.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Hosts/DesktopInput.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/KeyShortcuts.h>
#include <Platform/UI/Input/PanGestureRecognizer.h>
#include <Platform/UI/Input/PinchGestureRecognizer.h>
#include <Platform/UI/Input/ScrollView.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/View.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform::ui {
namespace {

using Pasteboard = platform::system::Pasteboard;

// Drives views through TestDriver with key chords, typed text, wheel notches and mouse buttons,
// then checks the state, frames or pixels that result. The fixture supplies the loop and a 400 by
// 400 window, and the tests install a view there before sending it input. Many tests walk a table
// of cases; the text field and drag tables build a new view for each row, while the wheel table
// keeps one host and lets its scroll positions add up. The pasteboard and the shortcut list are
// reached through shared objects, so what one step leaves there can affect the next.
class HostsDesktopKeysTest : public ::testing::Test {
 protected:
  // The general pasteboard outlives a single test, so it is emptied on both sides: text copied
  // here must not reach another test, nor the reverse.
  HostsDesktopKeysTest() { Pasteboard::general().reset(); }
  ~HostsDesktopKeysTest() override { Pasteboard::general().reset(); }
  // Must stay above the driver, which is constructed from it: members are built in declaration
  // order and destroyed in reverse.
  platform::test::TestLoop loop;
  // At scale 1 a point and a pixel coincide, so render() can be probed with view coordinates.
  TestDriver driver{loop, TestDriver::customDevice({400, 400}, 1)};
};

// ---- A text field's editing keys -----------------------------------------------------------------

TEST_F(HostsDesktopKeysTest, ATextFieldTakesHomeEndSelectAllCopyCutAndPaste) {
  using Step = std::variant<KeyChord, std::string>;  // a key, or text typed
  const KeyChord home = KeyChord::of(Key::Home), end = KeyChord::of(Key::End), left = KeyChord::of(Key::Left),
                 back = KeyChord::of(Key::Backspace);
  const KeyChord all = KeyChord::control('a'), copy = KeyChord::control('c'), cut = KeyChord::control('x'),
                 paste = KeyChord::control('v');
  const struct Case {
    const char* name;
    std::string text;
    bool secure;
    // Left empty, the row starts with nothing on the pasteboard.
    std::optional<std::string> clipboard;
    std::vector<Step> steps;
    std::string expected;
    // The whole optional is compared, so {} demands that the pasteboard still holds no string, not
    // merely an empty one.
    std::optional<std::string> clipboardAfter;
  } cases[] = {
      {"home types at the start", "bc", false, {}, {home, std::string("a")}, "abc", {}},
      {"end after home types at the end", "ab", false, {}, {home, end, std::string("c")}, "abc", {}},
      {"select all, then typing replaces it", "hello", false, {}, {all, std::string("x")}, "x", {}},
      {"select all, then backspace empties", "hello", false, {}, {all, back}, "", {}},
      {"a move ends the selection at its edge", "bc", false, {}, {all, left, std::string("a")}, "abc", {}},
      {"copy leaves the text", "hello", false, {}, {all, copy}, "hello", "hello"},
      {"copy without a selection copies nothing", "hello", false, "keep", {copy}, "hello", "keep"},
      {"cut takes the text to the pasteboard", "hello", false, {}, {all, cut}, "", "hello"},
      {"paste inserts at the cursor", "x", false, "yz", {paste}, "xyz", "yz"},
      {"paste replaces the selection", "old", false, "new", {all, paste}, "new", "new"},
      {"a single line drops pasted line breaks", "", false, "a\nb", {paste}, "ab", "a\nb"},
      {"a secure field never gives its text away", "secret", true, "keep", {all, copy, cut}, "secret", "keep"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row copied or cut; otherwise a row expecting {} would depend on its
    // place in the table.
    Pasteboard::general().reset();
    if (c.clipboard) Pasteboard::general().setString(*c.clipboard);
    auto field = View::make<TextField>(Rect{10, 10, 300, 40});
    field->setText(c.text);
    field->setSecureTextEntry(c.secure);
    driver.install(field);
    // The tap gives the field focus and must leave the cursor after the text: pasting "yz" into
    // "x" is expected to give "xyz".
    driver.tap(*field);
    ASSERT_TRUE(field->isEditing());
    for (const auto& step : c.steps) {
      if (const auto* chord = std::get_if<KeyChord>(&step)) {
        // The key counts as taken even when it changes nothing, as with copy when nothing is
        // selected, or copy and cut in the secure field.
        EXPECT_TRUE(driver.pressKey(*chord)) << "the focused field takes its editing keys";
      } else {
        driver.typeText(std::get<std::string>(step));
      }
    }
    EXPECT_EQ(field->text(), c.expected);
    EXPECT_EQ(Pasteboard::general().string(), c.clipboardAfter);
  }
}

TEST_F(HostsDesktopKeysTest, TheSelectionIsDrawnAndEndsWithTheFocus) {
  auto root = View::make();
  // A known white backdrop, so the probed pixel can be compared with an exact value before the
  // selection is drawn.
  root->setBackgroundColor(Color::whiteColor());
  auto field = View::make<TextField>(Rect{10, 10, 300, 40});
  field->setText("highlighted");
  root->addSubview(field);
  driver.install(root);
  driver.tap(*field);
  const auto plain = driver.render();
  driver.pressKey(KeyChord::control('a'));
  ASSERT_TRUE(field->isAllSelected());
  const auto selected = driver.render();
  // Behind the text's first letters, the highlight tints what was white.
  const auto before = plain.pixel(20, 20), after = selected.pixel(20, 20);
  // The point is 10 in from the field's left and top edges. It has to miss the glyphs, or it would
  // not be pure white here.
  EXPECT_EQ(before, (Bitmap::RGBA{255, 255, 255, 255}));
  EXPECT_NE(after, before);
  // More blue than red shows that the pixel took on a bluish tint, not just a grey shade.
  EXPECT_GT(after.b, after.r);
  field->resignFirstResponder();
  EXPECT_FALSE(field->isAllSelected());
}

// ---- Shortcuts -----------------------------------------------------------------------------------

TEST_F(HostsDesktopKeysTest, ShortcutsAnswerLatestFirstAndAFocusedFieldKeepsItsEditingKeys) {
  // Each handler logs its name, so the vector shows both which handlers ran and in what order.
  std::vector<std::string> ran;
  auto first = KeyShortcuts::shared().add(KeyChord::control('z'), [&] {
    ran.push_back("first");
    return true;
  });
  // Returning false passes the key on to the handler added before it; returning true stops the
  // search.
  auto declines = KeyShortcuts::shared().add(KeyChord::control('z'), [&] {
    ran.push_back("declines");
    return false;
  });
  // This handler would accept control-A if it were asked, so an empty log later proves that the
  // focused field got the key first.
  auto selectAll = KeyShortcuts::shared().add(KeyChord::control('a'), [&] {
    ran.push_back("screen's control-A");
    return true;
  });
  // The later handler is asked first and declines, then the earlier one accepts, which makes the
  // press count as taken.
  EXPECT_TRUE(driver.pressKey(KeyChord::control('z')));
  EXPECT_EQ(ran, (std::vector<std::string>{"declines", "first"}));
  EXPECT_FALSE(driver.pressKey(KeyChord::control('z', kShiftModifier))) << "another chord";
  first.cancel();
  ran.clear();
  // With the accepting handler cancelled, the remaining one still runs, but its false becomes the
  // result of the press.
  EXPECT_FALSE(driver.pressKey(KeyChord::control('z')));
  EXPECT_EQ(ran, (std::vector<std::string>{"declines"}));

  // With a field focused, control-A is the field's; control-Z still reaches the screen.
  auto field = View::make<TextField>(Rect{10, 10, 300, 40});
  field->setText("text");
  driver.install(field);
  driver.tap(*field);
  ran.clear();
  EXPECT_TRUE(driver.pressKey(KeyChord::control('a')));
  EXPECT_TRUE(field->isAllSelected());
  EXPECT_TRUE(ran.empty());
  driver.pressKey(KeyChord::control('z'));
  EXPECT_EQ(ran, (std::vector<std::string>{"declines"}));
}

TEST_F(HostsDesktopKeysTest, ADeclarativeShortcutActsWhileShownAndTakesTheKeyWhenDisabled) {
  namespace decl = platform::ui::decl;
  int presses = 0;
  auto host = std::make_shared<decl::HostingView>(
      decl::keyboardShortcut(decl::AnyView(Color::whiteColor()), KeyChord::control('z'), [&] { ++presses; }));
  driver.install(host);
  // The view tree has to settle before the key is pressed, here and after each new root view, so
  // that the shortcut matches what is shown.
  driver.settle();
  EXPECT_TRUE(driver.pressKey(KeyChord::control('z')));
  EXPECT_EQ(presses, 1);
  // A null action is the disabled form: the press is still reported as taken, but the count stays
  // at 1.
  host->setRootView(decl::keyboardShortcut(decl::AnyView(Color::whiteColor()), KeyChord::control('z'), nullptr));
  driver.settle();
  EXPECT_TRUE(driver.pressKey(KeyChord::control('z'))) << "a disabled key is still the screen's";
  EXPECT_EQ(presses, 1);
  host->setRootView(decl::AnyView(Color::whiteColor()));
  driver.settle();
  EXPECT_FALSE(driver.pressKey(KeyChord::control('z'))) << "gone with its view";
}

// ---- The wheel over lists ----------------------------------------------------------------------

TEST_F(HostsDesktopKeysTest, TheWheelMovesAListThatScrollsSidewaysWhenNothingUnderItScrollsUpAndDown) {
  namespace decl = platform::ui::decl;
  const double step = DesktopInput::kWheelScrollStep;
  // A strip of 20 swatches 50 wide, 400 of it showing: above it a vertical list, below it a strip
  // inside a vertical page (the page scrolls first there).
  const auto strip = [](const std::string& prefix) {
    std::vector<decl::AnyView> cells;
    // Twenty cells of 50 make 1000, so a 400 wide strip can travel 600. The expected offsets of up
    // to two steps rely on staying within that.
    for (int i = 0; i < 20; ++i)
      cells.push_back(
          decl::AnyView(Color::rgb(10 * i, 0, 0)).frame(50, 50).accessibilityIdentifier(prefix + std::to_string(i)));
    decl::ScrollOptions options;
    options.vertical = false;
    options.horizontal = true;
    return decl::ScrollView(decl::HStack(std::move(cells), 0), std::move(options)).frame(400, 50);
  };
  std::vector<decl::AnyView> rows;
  // Ten rows of 50 make 500 in a 200 high page, leaving 300 of vertical travel; only the first row
  // can also move sideways.
  for (int i = 0; i < 10; ++i)
    rows.push_back(i == 0 ? strip("paged") : decl::AnyView(Color::whiteColor()).frame(400, 50));
  rows.front() = rows.front().accessibilityIdentifier("page.strip");
  auto host = std::make_shared<decl::HostingView>(
      decl::VStack({strip("cell").accessibilityIdentifier("strip"),
                    decl::ScrollView(decl::VStack(std::move(rows), 0)).frame(400, 200)},
                   0));
  driver.install(host);
  driver.settle();
  // Looks the node up afresh on each call, so the frame reflects the current scroll position. The
  // result is dereferenced unchecked: the identifier must exist in the tree.
  const auto frame = [&](const char* id) { return host->windowFrame(*host->findNode(id)); };
  // Starting positions that later frames are measured against. Both strips begin at the same left
  // edge, so one x serves for both.
  const double stripX = frame("cell0").minX(), pageY = frame("page.strip").minY();

  // The host is not reset between rows, so each expectation is a running total and the order
  // matters. For the upper strip, two notches down give -2 steps, one up gives -1, five up stop at
  // 0, and one sideways notch gives -1, which the last two rows then keep.
  const struct Case {
    const char* name;
    const char* over;  // the strip the pointer is over, near its lower edge (what shows of it)
    double notches, sideways;
    double cellX, pagedX, pageScroll;  // how far "cell0" and "paged0" moved along, and the page up
  } cases[] = {
      {"down over the strip: towards its end", "strip", -2, 0, -2 * step, 0, 0},
      {"up again: back towards its start", "strip", 1, 0, -step, 0, 0},
      {"past its start it stops there", "strip", 5, 0, 0, 0, 0},
      {"sideways still moves it sideways", "strip", 0, 1, -step, 0, 0},
      {"over a strip in a page, the page scrolls", "page.strip", -1, 0, -step, 0, step},
      {"the page's strip moves by the sideways wheel", "page.strip", 0, 2, -step, -2 * step, step},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Rect over = frame(c.over);
    // Once the page has scrolled, the top of its strip is hidden. A point 5 above the lower edge
    // stays in view as long as the page has moved by less than 45.
    driver.desktop().wheel({over.midX(), over.maxY() - 5}, c.notches, c.sideways);
    driver.settle();
    EXPECT_DOUBLE_EQ(frame("cell0").minX() - stripX, c.cellX);
    EXPECT_DOUBLE_EQ(frame("paged0").minX() - stripX, c.pagedX);
    EXPECT_DOUBLE_EQ(pageY - frame("page.strip").minY(), c.pageScroll);
    EXPECT_EQ(driver.touches().activeCount(), 0u) << "no pinch";
  }

  // A retained list that scrolls only sideways takes the wheel the same way.
  auto scroll = View::make<ScrollView>(Rect{0, 0, 400, 50});
  // The content is as high as the view, so there is nothing to scroll vertically, while 600
  // remains sideways.
  scroll->setContentSize({1000, 50});
  driver.install(scroll);
  driver.desktop().wheel({200, 25}, -3);
  // The offset grows as the content moves left, so three notches down read as plus three steps
  // here, where the frames above showed minus.
  EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 3 * step);
  EXPECT_EQ(driver.touches().activeCount(), 0u);
}

// ---- A pan released after a rest ---------------------------------------------------------------

// Records the translation of each step of a two-finger pan (reset after each, as a board takes
// them) and the scale of each step of a pinch.
class GestureSteps : public View {
 public:
  using View::View;
  // The callbacks hold a plain pointer to this view, so they must not run after it is gone.
  void attachRecognizers() {
    auto pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& r) {
      auto& p = static_cast<PanGestureRecognizer&>(r);
      // Only Changed adds a step, so the last entry is the last reported movement rather than the
      // begin or end of the gesture.
      if (p.state() != GestureState::Changed) return;
      panSteps.push_back(p.translationIn(this));
      // Makes the next reading a difference. Moves of 8 across would otherwise add up as 8, 16,
      // 24, and a rest would repeat the total instead of reading zero.
      p.setTranslation({0, 0}, this);
    });
    pan->setMinimumNumberOfTouches(2);
    auto pinch = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& r) {
      auto& p = static_cast<PinchGestureRecognizer&>(r);
      if (p.state() != GestureState::Changed) return;
      pinchSteps.push_back(p.scale());
      // A scale multiplies, so its neutral value is 1; a step without movement then reads exactly
      // 1.
      p.setScale(1);
    });
    addGestureRecognizer(*this, pan);
    addGestureRecognizer(*this, pinch);
  }
  std::vector<Point> panSteps;
  std::vector<double> pinchSteps;
};

TEST_F(HostsDesktopKeysTest, AButtonReleasedAfterThePointerRestedEndsWithAStillStep) {
  using Button = DesktopInput::Button;
  const struct Case {
    const char* name;
    Button button;
    bool control;
    // Zero means that the button is released with no time passing after the last move.
    double restSeconds;
    bool stillLast;
  } cases[] = {
      {"right-drag released on the move", Button::Right, false, 0, false},
      {"right-drag released after a rest", Button::Right, false, 0.3, true},
      {"a rest just short of the limit", Button::Right, false, DesktopInput::kRestBeforeRelease / 2, false},
      {"control-drag pinch released after a rest", Button::Left, true, 0.3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new view per row starts with empty step lists, so the last entry belongs to this drag.
    auto target = View::make<GestureSteps>(Rect{0, 0, 400, 400});
    target->attachRecognizers();
    driver.install(target);
    auto& d = driver.desktop();
    d.buttonDown(c.button, {200, 200}, c.control);
    // Six moves of 8 across and 4 down end at (248, 224), the very point where the button is
    // released, so the release itself adds no distance.
    for (int i = 1; i <= 6; ++i) {
      driver.advance(0.016);
      d.pointerMoved({200 + 8.0 * i, 200 + 4.0 * i});
    }
    // Time passes without a pointer event, so the rest can be noticed only from the clock.
    if (c.restSeconds > 0) driver.advance(c.restSeconds);
    d.buttonUp(c.button, {248, 224});
    driver.settle();
    if (c.control) {
      ASSERT_FALSE(target->pinchSteps.empty());
      // Comparing with the flag checks both directions: a still step must be present after a rest
      // and absent without one. The non-empty check before it keeps back() valid.
      EXPECT_EQ(target->pinchSteps.back() == 1.0, c.stillLast) << target->pinchSteps.back();
    } else {
      ASSERT_FALSE(target->panSteps.empty());
      EXPECT_EQ(target->panSteps.back() == (Point{0, 0}), c.stillLast)
          << target->panSteps.back().x << ", " << target->panSteps.back().y;
    }
  }
}

}  // namespace
}  // namespace platform::ui
