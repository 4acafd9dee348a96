/*
 * Fills the root view's presentation slots and service callbacks, the preloader's recovery hooks
 * and the reminder services with closures. Nothing is drawn while composing: each closure builds
 * its view or reads its store when it is called. The recovery window lives in one slot shared by
 * the show hook, the hide hook and the shutdown, which empties it along with the presentations.
 */
#include "RootWiring.h"

#include "DailyWiring.h"
#include "EditorWiring.h"

#include <Content/Analytics.h>
#include <Game/GameView.h>
#include <Previews/DrawingResumePanel.h>
#include <Progress/PlayStreakStore.h>
#include <Results/DailyWheelView.h>
#include <Rewards/DrawingStreakView.h>
#include <Shell/AppPreloader.h>
#include <Shell/AppShell.h>
#include <Shell/LocalNotifications.h>
#include <Shell/Localization.h>
#include <Shell/MurraBootstrapRecoveryView.h>
#include <Shell/ReminderPicture.h>

#include <Platform/UI/Declarative/AnyView.h>

#include <memory>

namespace dotwell {

namespace decl = platform::ui::decl;

namespace {

// Returned by reference so that callers can fill or empty the slot itself; null means no recovery
// window exists.
std::shared_ptr<MurraBootstrapRecoveryWindow>& recoveryWindowSlot() {
  static std::shared_ptr<MurraBootstrapRecoveryWindow> window;
  return window;
}

// A drawing continued from the resume panel is reported as a resume, yet counts as coming from the
// catalog and keeps the start interstitial.
GameInputs resumedInputs(const DrawingRaw& drawing) {
  return {.drawing = drawing,
          .source = Analytics::DrawingStartedSource::drawingResume,
          .fromCatalog = true,
          .sourcePostLocalId = std::nullopt,
          .aiPrompt = std::nullopt,
          .startInterstitialPolicy = DrawingStartInterstitialPolicy::always,
          .onboardingDone = nullptr};
}

}  // namespace

void composeRoot() {
  RootPresentations presentations;
  presentations.wheel = [](std::function<void()> onClose) { return decl::AnyView(DailyWheelView(std::move(onClose))); };
  presentations.streakPanel = [] { return decl::AnyView(DrawingStreakView()); };
  presentations.resumePanel = [](const GameSaveRecord& record, std::function<void(const DrawingRaw&)> onContinue,
                                 std::function<void()> onLater) {
    return decl::AnyView(DrawingResumePanelView(record, std::move(onContinue), std::move(onLater),
                                                [](std::string_view key) { return Localization::localized(key); }));
  };
  presentations.game = [](const DrawingRaw& drawing) { return decl::AnyView(GameView(resumedInputs(drawing))); };
  // The store is read at each call, so the snapshot holds the values of that moment and does not
  // follow later changes.
  presentations.services.streak = [] {
    const auto& store = PlayStreakStore::shared();
    return StreakSnapshot{.isNewDay = store.isNewDay(),
                          .currentStreak = store.currentStreak.get(),
                          .streakLost = store.streakLost.get(),
                          .needsRestore = store.needsRestore.get()};
  };
  presentations.services.resumeCandidate = [] { return DrawingResumePanelView::pendingRecord(); };
  // Both installers take the presentations before they are moved into the root view below; after
  // that move the local is no longer usable.
  installDailyRoot(presentations);
  installEditorRoot(presentations);
  RootView::setPresentations(std::move(presentations));

  AppPreloader::setRecoveryHooks({.showWindow =
                                      [] {
                                        // Showing twice reuses the same window; one is made only
                                        // when the slot is empty.
                                        auto& window = recoveryWindowSlot();
                                        if (!window) window = MurraBootstrapRecoveryWindow::make();
                                        window->setHidden(false);
                                      },
                                  .hideWindow =
                                      [] {
                                        // The slot is emptied first and the local keeps the window
                                        // alive while it is hidden. Hiding with none shown does
                                        // nothing, and the next show makes a new window.
                                        if (auto window = std::exchange(recoveryWindowSlot(), nullptr))
                                          window->setHidden(true);
                                      },
                                  // Every cache of fetched responses (images, videos, web
                                  // pages, the screen configuration, downloads) lives under
                                  // Library/Caches, which the purge empties itself; the HTTP
                                  // client keeps none.
                                  .purgeResponseCache = nullptr});

  LocalNotifications::shared()->setServices(
      reminderServices([](const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters) {
        // Other events are dropped. An open with notification_id "a" reports "a"; one without that
        // key reports nothing.
        if (name != "open_app_notification") return;
        for (const auto& [key, value] : parameters)
          if (key == "notification_id") Analytics::openAppNotification(value);
      }));
}

void shutDownRoot() {
  // A recovery window still up at quit is hidden and released here rather than left to the
  // static's destruction.
  if (auto window = std::exchange(recoveryWindowSlot(), nullptr)) window->setHidden(true);
  RootView::setPresentations({});
}

}  // namespace dotwell
