// Text fields: focus by tap, editing events, keyboard notifications (and focus moving between
// fields without hiding the keyboard), the delegate's veto as a length limit, UTF-8 editing,
// secure entry and return, and a long line scrolled to the caret while edited.
#include "InputTestSupport.h"

#include <Platform/UI/Graphics/Canvas.h>
#include <Platform/UI/Graphics/FrameBuffer.h>
#include <Platform/UI/Input/KeyboardNotifications.h>
#include <Platform/UI/Input/TextField.h>

namespace platform::ui::test {
namespace {

// Two text fields share one shown window, and everything they send goes into one log next to the
// keyboard notifications, so a test can check the order across both sources. A tap or a direct
// call changes the focus or the text, the control actions and the keyboard observer append names
// such as "first.begin", and the test compares the whole list or counts one name. Setup does not
// focus a field, so its log starts empty; tests clear it after steps whose events are not under
// test. Expected frames follow from the 320 x 480 root.
class InputTextFieldTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    root = View::make(Rect{0, 0, 320, 480});
    first = View::make<TextField>(Rect{10, 10, 200, 40});
    second = View::make<TextField>(Rect{10, 60, 200, 40});
    root->addSubview(first);
    root->addSubview(second);
    window = showWindow(root);
    for (auto* f : {first.get(), second.get()}) {
      const std::string name = f == first.get() ? "first." : "second.";
      const std::pair<ControlEvent, const char*> events[] = {{ControlEvent::EditingDidBegin, "begin"},
                                                             {ControlEvent::EditingChanged, "changed"},
                                                             {ControlEvent::EditingDidEnd, "end"},
                                                             {ControlEvent::PrimaryActionTriggered, "primary"}};
      for (const auto& [event, what] : events) {
        // The init-capture builds the full string at registration, because name lives only for one
        // pass of the loop while the action runs much later.
        f->addAction(event, [this, n = name + what](Control&) { log.push_back(n); });
      }
    }
    keyboard = KeyboardNotifications::shared().addObserver([this](KeyboardEvent e, const KeyboardInfo& info) {
      // Indexed by the enum's numeric value, so these strings must stay in the order in which
      // KeyboardEvent declares its values.
      const char* names[] = {"willShow", "didShow", "willHide", "didHide"};
      log.push_back(std::string("keyboard.") + names[static_cast<int>(e)]);
      lastInfo = info;
    });
  }

  std::shared_ptr<View> root;
  std::shared_ptr<TextField> first;
  std::shared_ptr<TextField> second;
  std::shared_ptr<Window> window;
  std::vector<std::string> log;
  KeyboardInfo lastInfo;
  // Declared last and therefore destroyed first: the observer writes to log and lastInfo through
  // this, so the subscription has to go before they do.
  AnyCancellable keyboard;
};

TEST_F(InputTextFieldTest, TapFocusesAndFocusMovesWithoutHidingTheKeyboard) {
  // Inside the first field, which spans y 10 to 50; the later tap at y 80 falls in the second,
  // which spans 60 to 100.
  tap(1, {50, 30});
  EXPECT_TRUE(first->isEditing());
  EXPECT_EQ(Responder::firstResponder(window.get()), first.get());
  EXPECT_EQ(log, (std::vector<std::string>{"first.begin", "keyboard.willShow", "keyboard.didShow"}));
  // 40% of 480 is 192, which leaves the top edge at 480 - 192 = 288.
  EXPECT_EQ(lastInfo.frameEnd, (Rect{0, 288, 320, 192}));  // the bottom 40% of the screen
  EXPECT_TRUE(KeyboardNotifications::shared().isVisible());

  log.clear();
  advance(1);
  tap(2, {50, 80});
  EXPECT_FALSE(first->isEditing());
  EXPECT_TRUE(second->isEditing());
  // The comparison covers the whole log, so a stray willHide or willShow between the two fields
  // would fail here, as would a begin sent before the end.
  EXPECT_EQ(log, (std::vector<std::string>{"first.end", "second.begin"}));

  log.clear();
  EXPECT_TRUE(second->resignFirstResponder());
  EXPECT_EQ(log, (std::vector<std::string>{"second.end", "keyboard.willHide", "keyboard.didHide"}));
  // lastInfo keeps just the latest notification, here didHide, whose starting frame is the one the
  // keyboard had while up.
  EXPECT_EQ(lastInfo.frameBegin, (Rect{0, 288, 320, 192}));
  EXPECT_EQ(Responder::firstResponder(window.get()), nullptr);
}

TEST_F(InputTextFieldTest, EditingSendsChangesAndKeepsTheCursorOnCharacters) {
  ASSERT_TRUE(first->becomeFirstResponder());
  log.clear();
  first->insertText("ab");
  first->insertText("\xC3\xA9");  // é, two bytes
  first->moveCursor(-2);
  first->insertText("X");
  EXPECT_EQ(first->text(), "aXb\xC3\xA9");
  // The cursor stands at 2 of 4 characters, so 5 overshoots and is held at the end; that is why
  // the next delete hits the last character.
  first->moveCursor(5);
  first->deleteBackward();  // removes the whole é
  EXPECT_EQ(first->text(), "aXb");
  EXPECT_EQ(first->cursorPosition(), 3u);
  // A single-line field drops the line break inside a longer insertion and keeps the text on both
  // sides of it.
  first->insertText("line\nbreak");
  EXPECT_EQ(first->text(), "aXblinebreak");
  // Five changes: three insertions, one deletion and the insertion with the break. Moving the
  // cursor sends none.
  EXPECT_EQ(std::count(log.begin(), log.end(), "first.changed"), 5);

  log.clear();
  first->setText("quiet");  // no events
  first->insertText("\n");  // return
  EXPECT_EQ(log, std::vector<std::string>{"first.primary"});
  EXPECT_EQ(first->text(), "quiet");
}

TEST_F(InputTextFieldTest, DelegateVetoKeepsAMaximumLength) {
  class MaxLength : public TextFieldDelegate {
   public:
    // Works out the size the text would have before the edit is applied: old size, less the
    // replaced range, plus the replacement. With "abc", inserting "de" gives 3 - 0 + 2 = 5 and is
    // refused; "d" gives 4 and passes. The sizes are bytes, which equal characters for the ASCII
    // used here.
    bool shouldChangeCharacters(TextField& f, TextRange range, const std::string& replacement) override {
      ranges.push_back(range);
      return f.text().size() - range.length + replacement.size() <= 4;
    }
    std::vector<TextRange> ranges;
  };
  auto delegate = std::make_shared<MaxLength>();
  first->setDelegate(delegate);
  first->insertText("abc");
  // A veto drops the whole insertion; the field does not keep the part that would still fit.
  first->insertText("de");  // would make 5
  first->insertText("d");
  first->insertText("e");
  EXPECT_EQ(first->text(), "abcd");
  first->deleteBackward();
  EXPECT_EQ(first->text(), "abc");
  // A deletion also asks the delegate, as the range of the character to remove (start 3, length 1)
  // with an empty replacement: 4 - 1 + 0 = 3.
  EXPECT_EQ(delegate->ranges.back(), (TextRange{3, 1}));
}

TEST_F(InputTextFieldTest, SecureEntryShowsBullets) {
  first->setSecureTextEntry(true);
  // Five bytes but four characters, so four bullets are expected; a bullet for each byte would
  // give five.
  first->setText("p\xC3\xA4ss");
  EXPECT_EQ(first->displayedText(), "\u2022\u2022\u2022\u2022");
  EXPECT_EQ(first->text(), "p\xC3\xA4ss");
}

TEST_F(InputTextFieldTest, ALongLineScrollsToTheCaretWhileEditedAndEndsInAnEllipsisAtRest) {
  // Dots first and wide letters last: the stretch before the field's right edge is dense with
  // ink when the end of the text is shown, and nearly empty where dots and an ellipsis stand.
  std::string text(80, '.');
  text.append(10, 'M');
  first->setText(text);
  // Draws the field at scale 1 into a bitmap of its own size and counts dark pixels in a strip 30
  // wide that stops 3 short of the right padding. The flush comes before the pixels are read, so
  // that the drawing has reached the bitmap.
  const auto inkBeforeTheEnd = [&] {
    FrameBuffer target(200, 40);
    Canvas canvas(target, 1);
    canvas.clear(Color::whiteColor());
    first->draw(canvas, first->bounds());
    canvas.flush();
    int dark = 0;
    const int right = 200 - static_cast<int>(TextField::kHorizontalPadding) - 3;
    for (int x = right - 30; x < right; ++x) {
      for (int y = 0; y < 40; ++y) {
        const auto p = target.pixel(x, y);
        if (p.r < 128 && p.g < 128 && p.b < 128) ++dark;
      }
    }
    return dark;
  };
  const int atRest = inkBeforeTheEnd();
  ASSERT_TRUE(first->becomeFirstResponder());
  const int edited = inkBeforeTheEnd();  // the caret at the end of the text
  // Comparing the two states with each other avoids a fixed ink count that would depend on the
  // font. The check that atRest is above zero is needed as well, since a blank resting field would
  // let this one pass with almost any ink.
  EXPECT_GT(edited, 3 * atRest) << "the edited line shows an ellipsis rather than the text at the caret";
  EXPECT_GT(atRest, 0) << "the ellipsis at rest";
}

TEST_F(InputTextFieldTest, MultiLineFieldKeepsLineBreaksAndGrowsWithinItsLineLimit) {
  first->setLineLimit(2, 4);
  ASSERT_TRUE(first->becomeFirstResponder());
  TextStyle style;
  style.font = first->font();
  const double oneLine = TextLayout("Ag", style).size().height;
  // Turns the fitted height back into a number of lines: the 14 is the part that does not grow
  // with the text, and the rest is divided by the height of one line measured in the field's own
  // font.
  const auto lines = [&] { return (first->sizeThatFits({200, 0}).height - 14) / oneLine; };
  EXPECT_DOUBLE_EQ(lines(), 2);  // empty: the least
  log.clear();
  // The CR LF pair is stored as a single "\n", and the return key then adds another, which gives
  // "a\nb\n".
  first->insertText("a\r\nb");
  first->returnKey();  // a line break, not the primary action
  EXPECT_EQ(first->text(), "a\nb\n");
  EXPECT_EQ(std::count(log.begin(), log.end(), "first.primary"), 0);
  EXPECT_DOUBLE_EQ(lines(), 3);  // the caret's empty last line counts
  // The text now has six lines, a to f, while the height stops at four.
  first->insertText("c\nd\ne\nf");
  EXPECT_DOUBLE_EQ(lines(), 4);  // never past the most
  first->setLineLimit(1, 1);     // single-line again: the breaks go
  EXPECT_EQ(first->text(), "abcdef");
}

TEST_F(InputTextFieldTest, KeyboardTopIsPublishedWhileTheKeyboardIsUp) {
  std::vector<std::optional<double>> tops;
  // Subscribing delivers the current value at once, which accounts for the first nullopt, before
  // any tap. The subscription must be held in sub for the later values to arrive.
  auto sub = KeyboardNotifications::shared().top().publisher().sink(
      [&](std::optional<double> t) { tops.push_back(t); });
  tap(1, {50, 30});
  ASSERT_TRUE(first->resignFirstResponder());
  // One value for showing and one for hiding, although each of them sends a will and a did
  // notification.
  EXPECT_EQ(tops, (std::vector<std::optional<double>>{std::nullopt, 288.0, std::nullopt}));
}

TEST_F(InputTextFieldTest, LeavingTheWindowResignsAndHidesTheKeyboard) {
  ASSERT_TRUE(first->becomeFirstResponder());
  log.clear();
  // The fixture's shared pointer keeps the field alive after removal, so its state can still be
  // checked; the events match those of an explicit resign.
  first->removeFromSuperview();
  EXPECT_FALSE(first->isEditing());
  EXPECT_EQ(log, (std::vector<std::string>{"first.end", "keyboard.willHide", "keyboard.didHide"}));
  EXPECT_FALSE(first->becomeFirstResponder());  // outside any window
}

}  // namespace
}  // namespace platform::ui::test
