// Alerts and action sheets: shown in their own window at the alert level, tapping an action
// dismisses and then runs its handler, an action sheet's dimmed area cancels, and the refusals.
#include "InputTestSupport.h"

#include <Platform/UI/Input/AlertController.h>
#include <Platform/UI/Input/Button.h>
#include <Platform/UI/Input/TextField.h>

namespace platform::ui::test {
namespace {

using InputAlertTest = InputTest;

// Gives the middle of the view in screen coordinates, the space that tap() and hitTest() work in.
// It reads the view's current bounds, so lay the view out first.
Point screenCenter(const View& v) { return v.transformToScreen().apply(v.bounds().center()); }

TEST_F(InputAlertTest, TappingAnActionDismissesThenRunsItsHandler) {
  auto below = View::make(Rect{0, 0, 320, 480});
  auto mainWindow = showWindow(below);
  auto alert = AlertController::make("Delete?", "This cannot be undone.");
  std::vector<std::string> log;
  alert->addAction({"Cancel", AlertActionStyle::Cancel, [&](const AlertAction&) { log.push_back("cancel"); }});
  // This handler captures the alert by reference and looks at it from inside, so the log shows the
  // order: with the window already gone it records "Delete after dismissal", then "one window" for
  // the main window alone.
  alert->addAction({"Delete", AlertActionStyle::Destructive, [&](const AlertAction& a) {
                      // The alert is gone by the time the handler runs.
                      log.push_back(a.title + (alert->window() ? " while shown" : " after dismissal"));
                      log.push_back(WindowStack::shared().windows().size() == 1 ? "one window" : "alert window left");
                    }});
  alert->show(false);
  loop.runUntilIdle();
  ASSERT_NE(alert->window(), nullptr);
  EXPECT_EQ(alert->window()->windowLevel(), WindowLevel::alert);
  EXPECT_EQ(WindowStack::shared().keyWindow(), alert->window());
  // Forces the layout now, because the button's position is read straight afterwards and no loop
  // turn comes in between.
  alert->view()->layoutIfNeeded();

  Button* del = alert->buttonForAction(1);
  ASSERT_NE(del, nullptr);
  // Kept in a variable because the same spot is tapped again once the alert, and with it the
  // button's place on screen, is gone.
  const Point at = screenCenter(*del);
  // Proves the button is the topmost view at that point, so a failure further down is not just a
  // misplaced tap.
  EXPECT_EQ(WindowStack::shared().hitTest(at).view, del);
  tap(1, at);
  EXPECT_TRUE(log.empty());  // the fade-out runs first
  advance(AlertController::kFadeDuration);
  EXPECT_EQ(log, (std::vector<std::string>{"Delete after dismissal", "one window"}));
  EXPECT_EQ(alert->window(), nullptr);

  tap(2, at);  // nothing more happens
  advance(1);
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(InputAlertTest, ActionSheetCancelsFromTheDimmedArea) {
  auto sheet = AlertController::make("Share", "", AlertStyle::ActionSheet);
  int cancelled = 0;
  sheet->addAction({"Copy", AlertActionStyle::Default, {}});
  sheet->addAction({"Cancel", AlertActionStyle::Cancel, [&](const AlertAction&) { ++cancelled; }});
  // Both refused calls must leave the sheet as it was: Copy stays action 0 and Cancel action 1,
  // which the lookups below rely on.
  EXPECT_THROW(sheet->addTextField(), std::logic_error);
  EXPECT_THROW(sheet->addAction({"Cancel again", AlertActionStyle::Cancel, {}}), std::logic_error);
  sheet->show(true);
  advance(AlertController::kFadeDuration);
  sheet->view()->layoutIfNeeded();
  // The cancel button sits in its own card at the bottom, below the other actions.
  EXPECT_GT(screenCenter(*sheet->buttonForAction(1)).y, screenCenter(*sheet->buttonForAction(0)).y);
  // A point near the top of the screen, well above the cards, so it lands on the dimmed area. That
  // runs the cancel action's handler, once, after the fade.
  tap(1, {160, 40});
  advance(AlertController::kFadeDuration);
  EXPECT_EQ(cancelled, 1);
  // No main window was shown in this test, so an empty stack means the sheet's own window has
  // gone.
  EXPECT_TRUE(WindowStack::shared().windows().empty());
}

TEST_F(InputAlertTest, AnUntitledActionSheetStartsWithItsFirstAction) {
  struct Case {
    const char* title;
    const char* message;
    bool header;
  };
  // Either a title or a message is enough to bring up the header; only the row with both empty
  // does without it.
  for (const Case& c : {Case{"", "", false}, Case{"Share", "", true}, Case{"", "Pick one", true}}) {
    SCOPED_TRACE(std::string(c.title) + "/" + c.message);
    auto sheet = AlertController::make(c.title, c.message, AlertStyle::ActionSheet);
    sheet->addAction({"Copy", AlertActionStyle::Default, {}});
    sheet->addAction({"Save", AlertActionStyle::Default, {}});
    sheet->addAction({"Cancel", AlertActionStyle::Cancel, {}});
    sheet->show(false);
    loop.runUntilIdle();
    sheet->view()->layoutIfNeeded();
    const Button& first = *sheet->buttonForAction(0);
    // The button's superview is the card, so its frame is measured from the card's top edge and y
    // 0 means nothing lies above it.
    const View& card = *first.superview();
    // No header: the card is exactly its two actions, with no empty row or line above them.
    EXPECT_EQ(first.frame().y() == 0, !c.header);
    // Cancel is left out of the sum because it sits in a card of its own. With a header the card
    // must not equal this height, so the comparison tests both directions.
    const double actions = first.frame().height() + sheet->buttonForAction(1)->frame().height();
    EXPECT_EQ(card.bounds().height() == actions, !c.header);
    if (!c.header) {
      // A separator counts as a view with some width, less than 1 point high and starting less
      // than 1 point from the top; a full-height button at y 0 does not match.
      for (const auto& v : card.subviews())
        EXPECT_FALSE(v->frame().width() > 0 && v->frame().y() < 1 && v->frame().height() < 1) << "a line along the top";
    }
    // Takes the sheet down before the next row puts up its own.
    sheet->close(false);
    loop.runUntilIdle();
  }
}

TEST_F(InputAlertTest, TextFieldsAreConfiguredAndTheFirstTakesFocus) {
  auto alert = AlertController::make("Sign in", "");
  alert->addTextField([](TextField& f) { f.setPlaceholder("Name"); });
  alert->addTextField([](TextField& f) { f.setSecureTextEntry(true); });
  alert->addAction({"OK", AlertActionStyle::Default, {}});
  alert->setPreferredAction(0);
  // The alert has a single action, so 0 is the only valid index and 3 is refused.
  EXPECT_THROW(alert->setPreferredAction(3), std::out_of_range);
  alert->show(false);
  // Neither the loop nor the clock runs after show(false), so the fields and the keyboard focus
  // must be in place by the time it returns.
  ASSERT_EQ(alert->textFields().size(), 2u);
  EXPECT_EQ(alert->textFields()[0]->placeholder(), "Name");
  EXPECT_TRUE(alert->textFields()[1]->isSecureTextEntry());
  EXPECT_TRUE(alert->textFields()[0]->isEditing());
  EXPECT_TRUE(KeyboardNotifications::shared().isVisible());
  // Runs the action without a touch, but the dismissal still takes the fade's time; the keyboard
  // goes down along with the field that was being edited.
  alert->performAction(0);
  advance(AlertController::kFadeDuration);
  EXPECT_FALSE(KeyboardNotifications::shared().isVisible());
}

}  // namespace
}  // namespace platform::ui::test
