// The manage-data panel over scripted deletion outcomes: what is wiped, whether the user is
// signed out, the sheet, the toast or the retry panel, `onDeleted`, and the loading overlay; a
// 404 counts as deleted; one run at a time; cancelling the alert changes nothing.
#include "SettingsUITestSupport.h"

#include <Settings/UI/ManageDataPanelView.h>

#include <Overlay/OverlayStrings.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/Presentation.h>

namespace dotwell::test {
namespace {

using namespace std::chrono_literals;

// Builds failures that differ only in the HTTP code, so a different result between 404 and 500 can
// come from nothing else.
std::optional<ActionStatus> failedWith(std::int64_t httpCode) {
  return ActionStatus::failed(
      std::make_shared<ActionExecutorNetworkError>(std::string("refused"), std::nullopt, httpCode, "kind"));
}

class ManageDataTest : public SettingsUIFixture {
 protected:
  void SetUp() override {
    SettingsUIFixture::SetUp();
    auto& s = SettingsUIServices::shared();
    // Without an outcome it uses up the whole timeout and then returns none, as a service that
    // never answers would. Otherwise it takes 1 s, which leaves time to look at the loading
    // overlay. The outcome is read again after the sleep, so a test must not change it during a
    // run. The closure has to outlive that run, because the coroutine reaches the fixture through
    // it.
    s.deleteMyProfile = [this](double timeout) -> platform::Task<std::optional<ActionStatus>> {
      ++deletes;
      timeouts.push_back(timeout);
      if (!outcome) {
        co_await platform::sleep(
            std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(timeout)));
      } else {
        co_await platform::sleep(std::chrono::duration_cast<platform::Nanoseconds>(1s));
      }
      co_return outcome;
    };
    s.deleteAllLocalData = [this] { ++wipes; };
    s.signOut = [this]() -> platform::Task<void> {
      ++signOuts;
      co_return;
    };
  }
  void showPanel() {
    // The dismiss action only counts, so the panel stays on screen and the test can go on looking
    // at it after a success.
    show(decl::AnyView(ManageDataPanelView([this] {
           ++deleted;
         })).environment<decl::DismissKey>(decl::DismissAction{[this] { ++dismissed; }}));
  }
  /// Taps the delete button, then the alert's destructive button.
  void confirm() {
    tap("manageData.delete");
    advance(0.3);
    const auto* button = driver->findByText(OverlayStrings::localized("settings_manage_data_delete_confirm_action"));
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << "the confirmation alert shows";
    driver->tap(*button);
    settle();
  }
  // The retry panel and the toast share one slot and are told apart by whether they block input.
  // With the slot empty, both checks are false.
  bool retryShown() const { return PanelCenter::shared().item() && PanelCenter::shared().item()->blocksInput; }
  bool toastShown() const { return PanelCenter::shared().item() && !PanelCenter::shared().item()->blocksInput; }

  // None stands for a deletion whose time runs out.
  std::optional<ActionStatus> outcome = ActionStatus::succeeded();
  int deletes = 0, wipes = 0, signOuts = 0, deleted = 0, dismissed = 0;
  std::vector<double> timeouts;
};

TEST_F(ManageDataTest, OutcomesDecideWhatIsWipedAndWhatTheUserSees) {
  const struct {
    const char* name;
    std::optional<ActionStatus> outcome;
    double waitSeconds;
    bool succeeds;
  } cases[] = {
      {"succeeded", ActionStatus::succeeded(), 2, true},
      {"already gone (404)", failedWith(404), 2, true},
      {"service error (500)", failedWith(500), 2, false},
      {"failed without a network error",
       ActionStatus::failed(std::make_shared<ActionExecutorError>(std::string("x"), std::nullopt)), 2, false},
      {"idle", ActionStatus::idle(), 2, false},
      {"executing", ActionStatus::executing(), 2, false},
      {"no final status within 30 s", std::nullopt, 31, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the panel slot, the counters and the recorded timeouts have
    // to start afresh for each one.
    PanelCenter::resetShared();
    deletes = wipes = signOuts = deleted = dismissed = 0;
    timeouts.clear();
    outcome = c.outcome;
    showPanel();
    confirm();
    advance(0.3);  // the alert fades out before its action runs
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(LoadingPanel::shared().showIds().empty()) << "the overlay covers the app while the deletion runs";
    if (!c.outcome) {
      // 0.3 s and 29.5 s make 29.8 s, just short of the limit; the 31 s that follow go past it.
      // The other cases need only 2 s, since their deletion takes 1 s.
      advance(29.5);
      EXPECT_FALSE(retryShown()) << "still waiting before the 30 s";
    }
    advance(c.waitSeconds);
    // Comparing the whole list checks two things: the deletion was asked for once, and with a
    // limit of 30 s.
    EXPECT_EQ(timeouts, std::vector<double>{30});
    EXPECT_TRUE(LoadingPanel::shared().showIds().empty()) << "the overlay is removed before the result shows";
    EXPECT_EQ(wipes, c.succeeds ? 1 : 0);
    EXPECT_EQ(signOuts, c.succeeds ? 1 : 0);
    EXPECT_EQ(deleted, c.succeeds ? 1 : 0);
    EXPECT_EQ(dismissed, c.succeeds ? 1 : 0);
    // Each case ends with exactly one of the two, the toast on success or the retry panel
    // otherwise.
    EXPECT_EQ(toastShown(), c.succeeds);
    EXPECT_EQ(retryShown(), !c.succeeds);
  }
}

TEST_F(ManageDataTest, RetryRunsTheWholeFlowAgainAndCompletesOnceTheProfileIsGone) {
  outcome = std::nullopt;  // the first deletion ends after the wait
  showPanel();
  confirm();
  advance(31);
  ASSERT_TRUE(retryShown());
  // Changed only after the first run has ended, so the retry alone sees the 404. The single wipe
  // expected below also proves that the timed-out run wiped nothing.
  outcome = failedWith(404);
  // The retry panel lives in the panel centre's own window, so its button is looked up there and
  // tapped by its position in that window.
  auto slot = PanelCenter::hostWindow()->hostingView();
  auto* retry = slot->findText(OverlayStrings::localized("no_internet_connection_retry"));
  ASSERT_NE(retry, nullptr);
  driver->tap(slot->windowFrame(*retry).center());
  settle();
  advance(2);
  EXPECT_EQ(deletes, 2);
  EXPECT_EQ(wipes, 1);
  EXPECT_EQ(deleted, 1);
}

TEST_F(ManageDataTest, OneRunAtATimeAndCancelChangesNothing) {
  // A run without an outcome lasts the full 30 s, which leaves time to press the button again
  // while it is under way.
  outcome = std::nullopt;
  showPanel();
  tap("manageData.delete");
  advance(0.3);
  const auto* cancel = driver->findByText(OverlayStrings::localized("settings_manage_data_delete_confirm_cancel"));
  ASSERT_NE(cancel, nullptr);
  driver->tap(*cancel);
  settle();
  advance(0.5);
  EXPECT_EQ(deletes, 0);
  // Uses the same panel after the cancel, which shows that cancelling leaves the button working.
  confirm();
  advance(1);
  // While it runs the button is disabled: a second press opens no alert and starts nothing.
  tap("manageData.delete");
  advance(0.3);
  EXPECT_EQ(driver->findByText(OverlayStrings::localized("settings_manage_data_delete_confirm_action")), nullptr);
  EXPECT_EQ(deletes, 1);
  // With the 1 s and 0.3 s before it this makes 31.3 s, past the limit, so the first run has ended
  // in the retry panel.
  advance(30);
  EXPECT_TRUE(retryShown());
}

}  // namespace
}  // namespace dotwell::test
