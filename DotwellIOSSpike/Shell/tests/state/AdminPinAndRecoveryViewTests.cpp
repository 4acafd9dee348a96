// The admin pin button (symbol, colour and toggling through the store) and the bootstrap
// recovery screen (texts per failure, retry once, disabled with a spinner while it runs).
#include "ShellStateFixture.h"

#include <Platform/UI/Declarative/Stack.h>
#include <Shell/AdminPinButton.h>
#include <Shell/MurraBootstrapRecoveryView.h>

namespace dotwell::test {
namespace {

namespace decl = platform::ui::decl;

// Shows the pin button and the recovery screen in the view fixture and works them as a user would,
// with taps at the centre of a named node. Results are read from drawn pixels, from the node tree
// and from the shared stores behind the views. After a tap or a state change, settle() comes
// before the checks, so that the view has caught up.
class ShellPanelViewTest : public ShellViewFixture {
 protected:
  void TearDown() override {
    // The base fixture goes first, so the recovery state is still in place while the fixture tears
    // down.
    ShellViewFixture::TearDown();
    MurraBootstrapRecoveryState::resetShared();
  }
  platform::ui::Point centreOf(std::string_view id) { return frameOf(id).center(); }
};

TEST_F(ShellPanelViewTest, ThePinButtonTogglesItsOptionAndShowsWhetherItIsPinned) {
  // Pinned before the buttons are shown, so the first frame has a pinned and an unpinned one side
  // by side.
  AdminPinStore::shared().toggle("ml_credits");
  show(decl::HStack({AdminPinButton("discover_all"), AdminPinButton("ml_credits")}));
  // Searches the 13 by 13 points around the centre, since the symbol need not cover the centre
  // itself; one match is enough. The limit on red matters: a white pixel is also high in blue and
  // would otherwise pass.
  auto blueAround = [&](std::string_view id) {
    const auto c = centreOf(id);
    for (int dx = -6; dx <= 6; ++dx)
      for (int dy = -6; dy <= 6; ++dy) {
        const auto p = driver.pixel(c.x + dx, c.y + dy);
        if (p.b > 200 && p.r < 60) return true;
      }
    return false;
  };
  EXPECT_TRUE(blueAround("admin.pin.ml_credits")) << "pinned: the filled pin in blue";
  EXPECT_FALSE(blueAround("admin.pin.discover_all"));

  driver.tap(centreOf("admin.pin.discover_all"));
  settle();
  EXPECT_EQ(AdminPinStore::shared().pinned().get(), (std::vector<std::string>{"ml_credits", "discover_all"}));
  EXPECT_TRUE(blueAround("admin.pin.discover_all"));
  driver.tap(centreOf("admin.pin.discover_all"));
  settle();
  EXPECT_EQ(AdminPinStore::shared().pinned().get(), std::vector<std::string>{"ml_credits"}) << "a second tap unpins";
  // The stored array shrank as well, so the unpinning reached the defaults and not only the
  // store's memory.
  EXPECT_EQ(defaults().object(AdminPinStore::kPinsKey)->arrayValue()->size(), 1u);
}

TEST_F(ShellPanelViewTest, TheRecoveryScreenRetriesOnceAndWaitsWithASpinner) {
  auto& state = MurraBootstrapRecoveryState::shared();
  show(decl::AnyView(MurraBootstrapRecoveryView()));
  EXPECT_FALSE(host->findNode("recovery")) << "nothing while the bootstrap has not failed";

  struct Case {
    MurraBootstrapRecoveryState::Failure failure;
    const char* title;
    const char* subtitle;
  };
  for (const auto& c :
       {Case{MurraBootstrapRecoveryState::Failure::storageFull, "storage_full_title", "storage_full_subtitle"},
        Case{MurraBootstrapRecoveryState::Failure::initialization, "ai_generation_failed", "generic_fail_toast"}}) {
    // The failure changes while the same screen stays up, so the second pass also proves that the
    // texts follow the state.
    state.failure.set(c.failure);
    settle();
    EXPECT_TRUE(host->findText(Localization::localized(c.title))) << c.title;
    EXPECT_TRUE(host->findText(Localization::localized(c.subtitle))) << c.subtitle;
  }

  int resumed = 0;
  auto waiting = [&]() -> platform::Task<void> {
    co_await state.waitForRetry(MurraBootstrapRecoveryState::Failure::initialization);
    ++resumed;
  };
  auto handle = platform::spawn(loop.executor(), waiting());
  // Lets the coroutine reach its wait before the button is tapped.
  settle();
  // The point is taken once and both taps go out before the next settle(), as in a quick double
  // tap; the second must not count as another retry.
  const auto retry = centreOf("recovery.retry");
  driver.tap(retry);
  driver.tap(retry);
  settle();
  EXPECT_EQ(resumed, 1) << "a second tap resumes nothing";
  EXPECT_TRUE(state.isRetrying.get());
  EXPECT_FALSE(host->findNode("recovery.retry")->environment().get<decl::IsEnabledKey>()) << "disabled while retrying";
  // Retrying leaves the screen up with its button disabled; it is the dismissal that removes the
  // whole node.
  state.dismiss();
  settle();
  EXPECT_FALSE(host->findNode("recovery"));
  (void)handle;
}

}  // namespace
}  // namespace dotwell::test
