/*
 * Puts the admin panel together and keeps it up to date. The observer turns changes in the shared
 * stores into one redraw signal; each redraw runs `body`, which builds all sections anew from what
 * the stores hold at that moment. Two pieces of state belong to the panel itself: the flag that
 * presents the wipe confirmation, and the short events with their loaded flag, which a task fills
 * while the panel is shown. Section titles and row builders are paired by position, so both lists
 * must change together.
 */
#include <Admin/AdminPanelView.h>

#include <Admin/AdminRowStyle.h>
#include <Admin/AdminSections.h>

#include <Community/Account.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AdminPinStore.h>
#include <Shell/AppRouter.h>

#include <Platform/UI/Declarative/Alert.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell::admin {

namespace decl = platform::ui::decl;

AdminPanelObserver::AdminPanelObserver() {
  // One generic closure serves all these publishers, whose value types differ, because it ignores
  // the value. It holds a bare `this`, so the subscriptions must not outlive the observer; keeping
  // them in `bag_` ties the two together. `dropFirst` discards the first value from each
  // publisher, so only later ones ask for a redraw.
  auto changed = [this](const auto&) { sendChange(); };
  auto& router = AppRouter::shared();
  auto& overrides = AdminFeatureOverrides::shared();
  auto& pins = AdminPinStore::shared();
  router.babyMode.publisher().dropFirst().sink(changed).store(bag_);
  router.adminHideBonusButtons.publisher().dropFirst().sink(changed).store(bag_);
  router.adminNoRvs().publisher().dropFirst().sink(changed).store(bag_);
  overrides.includeDailyFutureDates().publisher().dropFirst().sink(changed).store(bag_);
  overrides.shortDailyRewards.publisher().dropFirst().sink(changed).store(bag_);
  overrides.overrideShortEvent().publisher().dropFirst().sink(changed).store(bag_);
  // Choosing an event in the picker changes this value, and the redraw moves the checkmark.
  overrides.selectedShortEvent().publisher().dropFirst().sink(changed).store(bag_);
  overrides.shortEventRewards.publisher().dropFirst().sink(changed).store(bag_);
  overrides.uaQuickClearButton.publisher().dropFirst().sink(changed).store(bag_);
  overrides.uaColorFadePreview.publisher().dropFirst().sink(changed).store(bag_);
  pins.pinned().publisher().dropFirst().sink(changed).store(bag_);
  // Signed in or out: the account tells its own observers.
  bag_.push_back(Account::sharedPointer()->objectWillChange().sink([this](int) { sendChange(); }));
}

AdminPanelView::AdminPanelView() : observer(std::make_shared<AdminPanelObserver>()) {}

const std::vector<std::string>& AdminPanelView::sectionTitles() {
  // Built once, at the first call, and kept for the life of the program, so the returned reference
  // stays valid.
  static const std::vector<std::string> titles = {"Debug", "Gameplay", "Daily",  "Short Event", "Streak",    "Wallet",
                                                  "Ads",   "UA",       "System", "Info",        "Child mode"};
  return titles;
}

// Static, so the sections can be built from plain arguments without a panel. The rows are made at
// each call, which is how a change in a store alters which rows exist or are enabled.
std::vector<decl::ListSection> AdminPanelView::sections(std::function<void()> askToClear,
                                                        const std::vector<ShortEvent>& events, bool loaded) {
  const auto& titles = sectionTitles();
  return {
      {titles[0], debugRows()},
      {titles[1], gameplayRows()},
      {titles[2], dailyRows()},
      {titles[3], shortEventRows(events, loaded)},
      {titles[4], streakRows()},
      {titles[5], walletRows()},
      {titles[6], adsRows()},
      {titles[7], uaRows()},
      {titles[8], systemRows(std::move(askToClear))},
      {titles[9], infoRows()},
      {titles[10], childModeRows()},
  };
}

decl::AnyView AdminPanelView::body() const {
  // The closure captures the state, not the view, and only raises the flag. Nothing is wiped at
  // this point: the dialog below watches the same flag, and its destructive button does the work.
  auto form = decl::InsetGroupedList(
      sections([flag = confirmClear] { flag.set(true); }, *shortEvents, *shortEventsLoaded));
  auto done = decl::Button([] { closePanel(); },
                           decl::Text("Done")
                               .font(platform::ui::Font::system(17, platform::ui::FontWeight::Semibold))
                               .foregroundColor(style::systemBlue()))
                  .padding(platform::ui::EdgeInsets{0, 16, 0, 16})
                  .frame(std::nullopt, 44)
                  .accessibilityIdentifier("admin.done");
  // The bar sits on the form's grouped grey, as a form's inline bar does.
  auto navigation = decl::NavigationContainer("Admin", std::move(form))
                        .overlay(done,
                                 decl::Alignment{decl::HorizontalAlignment::Trailing, decl::VerticalAlignment::Top})
                        .background(decl::AnyView(platform::ui::Color::rgb(242, 242, 247)));
  // Only "Clear everything" carries a handler. "Cancel" has an empty one, so it leaves the files
  // alone.
  auto confirmed = decl::confirmationDialog(
      navigation,
      {.title = kClearTitle,
       .isPresented = confirmClear.binding(),
       .buttons = {{"Clear everything", platform::ui::AlertActionStyle::Destructive, [] { clearLocalFiles(); }},
                   {"Cancel", platform::ui::AlertActionStyle::Cancel, {}}}});
  // Once per appearance; the task is cancelled when the panel leaves the screen.
  return confirmed
      .task([events = shortEvents, loaded = shortEventsLoaded]() -> platform::Task<void> {
        // This closure is no coroutine itself; it hands back the loader's task. The bindings are
        // passed by value into that task, so it does not depend on the closure's captures while it
        // waits.
        return loadShortEvents(events.binding(), loaded.binding());
      })
      .accessibilityIdentifier("admin.panel");
}

}  // namespace dotwell::admin
