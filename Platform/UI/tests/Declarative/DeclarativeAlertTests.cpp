// Alerts and confirmation dialogs bound to a flag: shown while the flag holds, a button clears the
// flag and then runs its action with the typed text in the binding, a flag cleared from elsewhere
// closes the alert without running anything, and the presenting view leaving takes it down.
#include "DeclarativeTestSupport.h"

#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Input/TextField.h>
#include <Platform/UI/Views/Window.h>
#include <Platform/UI/Views/WindowStack.h>

#include <string>
#include <vector>

namespace platform::ui::decl::test {
namespace {

// Runs a flag-bound alert from request to dismissal, with the tests standing outside the view.
// Whenever the screen's body is built it hands its bindings to a shared probe, and the button
// actions write to the probe's log, which shows what ran. The fixture's open sets the flag, lets
// the change settle and moves the clock on by the fade. A test has to call show before open,
// because the probe's bindings are empty until the body has been built.
struct AlertProbe {
  std::optional<Binding<bool>> flag;
  std::optional<Binding<std::string>> text;
  std::vector<std::string> log;
};

struct AlertScreen : View<AlertScreen> {
  std::shared_ptr<AlertProbe> probe;
  bool dialog = false;
  State<bool> shown{false};
  State<std::string> name{std::string("old")};
  AnyView body() const {
    probe->flag = shown.binding();
    probe->text = name.binding();
    // The actions capture the state itself, not its text at this moment, so OK logs what the field
    // has written back by the time it runs.
    AlertRequest request{
        .title = dialog ? "" : "Rename",
        .isPresented = shown.binding(),
        .text = name.binding(),
        .buttons = {{"OK", AlertActionStyle::Default, [p = probe, n = name] { p->log.push_back("ok " + *n); }},
                    {"Cancel", AlertActionStyle::Cancel, [p = probe] { p->log.push_back("cancel"); }}}};
    const AnyView base = Color::whiteColor();
    return dialog ? confirmationDialog(base, std::move(request)) : alert(base, std::move(request));
  }
};

class DeclarativeAlertTest : public DeclarativeFixture {
 protected:
  std::shared_ptr<AlertProbe> probe = std::make_shared<AlertProbe>();

  /// The alert on screen, if any.
  static AlertController* shownAlert() {
    // Searches the shared window stack, as the alert has a window of its own. The pointer returned
    // owns nothing, so the tests look the alert up again after a dismissal.
    for (const auto& w : WindowStack::shared().windows()) {
      if (auto* c = dynamic_cast<AlertController*>(w->rootViewController().get())) return c;
    }
    return nullptr;
  }
  void open() {
    probe->flag->set(true);
    settle();
    driver.advance(AlertController::kFadeDuration);
  }
};

TEST_F(DeclarativeAlertTest, AButtonClearsTheFlagThenRunsItsActionWithTheTypedText) {
  show(AlertScreen{{}, probe});
  EXPECT_EQ(shownAlert(), nullptr);
  open();
  AlertController* alertShown = shownAlert();
  ASSERT_NE(alertShown, nullptr);
  EXPECT_EQ(alertShown->preferredStyle(), AlertStyle::Alert);
  ASSERT_EQ(alertShown->textFields().size(), 1u);
  EXPECT_EQ(alertShown->textFields().front()->text(), "old");
  alertShown->textFields().front()->setText("new name");

  alertShown->performAction(0);
  // The fade-out has to run its course before the alert is gone from the window stack.
  driver.advance(AlertController::kFadeDuration);
  settle();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"ok new name"}));
  EXPECT_FALSE(probe->flag->get());
  EXPECT_EQ(shownAlert(), nullptr);

  // Shown again on the next request, with the text as it is now.
  open();
  ASSERT_NE(shownAlert(), nullptr);
  EXPECT_EQ(shownAlert()->textFields().front()->text(), "new name");
}

TEST_F(DeclarativeAlertTest, AFlagClearedElsewhereClosesWithoutRunningAnything) {
  show(AlertScreen{{}, probe});
  open();
  ASSERT_NE(shownAlert(), nullptr);
  probe->flag->set(false);
  // Settling comes first: the view must notice the cleared flag before there is a fade to advance
  // through.
  settle();
  driver.advance(AlertController::kFadeDuration);
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_TRUE(probe->log.empty());
}

TEST_F(DeclarativeAlertTest, ADialogIsAnActionSheetWithoutAFieldAndItsDimmedAreaCancels) {
  show(AlertScreen{{}, probe, true});
  open();
  AlertController* sheet = shownAlert();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->preferredStyle(), AlertStyle::ActionSheet);
  // The request still carries a text binding; the action sheet shows no field for it.
  EXPECT_TRUE(sheet->textFields().empty());
  // Near the top of the screen, on the dimmed area. Unlike clearing the flag from elsewhere, this
  // counts as Cancel and runs its action.
  driver.tap(Point{100, 10});
  driver.advance(AlertController::kFadeDuration);
  settle();
  EXPECT_EQ(probe->log, (std::vector<std::string>{"cancel"}));
  EXPECT_FALSE(probe->flag->get());
}

TEST_F(DeclarativeAlertTest, ThePresentingViewLeavingTakesTheAlertDown) {
  show(AlertScreen{{}, probe});
  open();
  ASSERT_NE(shownAlert(), nullptr);
  // Replaces the presenting view while the flag is still set. No fade is waited for: the alert
  // must be gone once the tree has settled.
  host->setRootView(AnyView(Color::whiteColor()));
  settle();
  EXPECT_EQ(shownAlert(), nullptr);
  EXPECT_TRUE(probe->log.empty());
}

}  // namespace
}  // namespace platform::ui::decl::test
