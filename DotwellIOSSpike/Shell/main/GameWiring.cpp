#include "GameWiring.h"

#include "CatalogWiring.h"
#include "GameResultWiring.h"

#include <Game/GameServices.h>
#include <Game/GameView.h>
#include <Shell/AdminFeatureOverrides.h>
#include <Shell/AppRouter.h>
#include <Shell/AppShell.h>
#include <Shell/AppTab.h>
#include <AppContext/CrashContext.h>
#include <Shell/LocalNotifications.h>
#include <Shell/Localization.h>
#include <Shell/StartDrawing.h>

#include <Community/Account.h>
#include <Content/ContentClient.h>
#include <Content/MurraBridge.h>
#include <Overlay/PanelCenter.h>
#include <Previews/PreviewContentAdapters.h>
#include <Saves/ProjectStoreImpl.h>
#include <Saves/ProjectSummaryStore.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Log.h>
#include <Platform/Core/Executor.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/StorageFull.h>

#include <chrono>
#include <cstdio>
#include <optional>

namespace dotwell {

namespace {

const platform::Logger& wiringLog() {
  static const platform::Logger logger("com.velloro.dotwell", "Lifecycle");
  return logger;
}

class ShellForGame final : public GameShellServices {
 public:
  std::string tabScreenName() const override { return std::string(screenName(AppRouter::shared().tab.get())); }
  bool babyMode() const override { return AppRouter::shared().babyMode.get(); }
  platform::Publisher<bool> babyModePublisher() const override { return AppRouter::shared().babyMode.publisher(); }
  bool adminHideBonusButtons() const override { return AppRouter::shared().adminHideBonusButtons.get(); }
  platform::Publisher<bool> adminHideBonusButtonsPublisher() const override {
    return AppRouter::shared().adminHideBonusButtons.publisher();
  }
  bool showsBanner() const override { return AppRouter::shared().showsBanner(); }
  void recordCurrentDrawing(const std::string& drawingId) override { CrashContext::setCurrentDrawing(drawingId); }
  void recordNavigation(const std::string& from, const std::string& to) override {
    CrashContext::recordNavigation(from, to);
  }
  void setLatestDrawing(const std::optional<DrawingRaw>& drawing, GameDrawingState state) override {
    const auto reminders = LocalNotifications::shared();
    if (!reminders) return;
    reminders->latestDrawing = drawing;
    switch (state) {
      case GameDrawingState::notStarted:
        reminders->drawingState = LocalNotifications::CompletionState::notStarted;
        break;
      case GameDrawingState::started:
        reminders->drawingState = LocalNotifications::CompletionState::started;
        break;
      case GameDrawingState::completed:
        reminders->drawingState = LocalNotifications::CompletionState::completed;
        break;
    }
  }
};

class AdminForGame final : public GameAdminServices {
 public:
  bool uaQuickClearButton() const override { return AdminFeatureOverrides::shared().uaQuickClearButton.get(); }
};

GameInputs& startInputs() {
  static GameInputs inputs;
  return inputs;
}

// A write the disk had no room for (a save, the coins, the settings), or a save the journal
// refused: the person hears of it once per stretch, with the device-full words the bootstrap's
// recovery uses; what was refused stays in memory and is written when it can be. The storage
// layer and the saves both tell of one refusal: a second word within a few seconds of the first
// is the same news.
void tellStorageFull() {
  static std::optional<platform::MonotonicTime> toldAt;
  const auto now = platform::Clock::shared().monotonicNow();
  if (toldAt && now - *toldAt < std::chrono::seconds(5)) return;
  toldAt = now;
  PanelCenter::shared().presentErrorToast(Localization::localized("storage_full_title"),
                                          Localization::localized("storage_full_subtitle"));
}

// The saves that waited in memory are written at last: the person who was told they waited hears
// that they are safe.
void tellSavesWritten() {
  PanelCenter::shared().presentValidationToast(Localization::localized("storage_saves_written"));
}

}  // namespace

void installSaves() {
  if (ProjectStore::shared()) return;
  // The project store keeps every save in the user's community projects through the bridge the
  // preload has started; without one (a stand-in that answers empty) the pending-saves journal
  // keeps each save and restores it at the next start.
  auto bridge = MurraBridge::shared();
  if (!bridge) {
    wiringLog().warning("[Saves] no community bridge: saves are kept in the pending-saves journal");
    bridge = std::make_shared<MurraBridge>();
  }
  auto saves = ProjectStoreImpl::make({.bridge = bridge,
                                       .journalFolder = ProjectStoreImpl::defaultJournalFolder(),
                                       .toolDiscovery = nullptr,
                                       .contentWorkers = 0,
                                       .onStorageFull = [] { tellStorageFull(); },
                                       .onSavesWritten = [] { tellSavesWritten(); }});
  BoardSaveStore::setShared(saves);
  ProjectStore::setShared(saves);
  PreviewSaveRecords::setShared(std::make_shared<ProjectStorePreviewRecords>(saves, saves));
  ProjectSummaryStore::setShared(
      ProjectSummaryStore::make({.projects = saves,
                                 .isSignedIn = [] { return Account::shared().isSignedIn(); },
                                 .fetchRemote = [] { return ContentClient::shared().projectSummaries(); },
                                 .profileChanges = bridge->profileChangePublisher()}));
}

platform::Task<void> installSavesAndWait() {
  installSaves();
  startCatalogFeed();
  if (const auto store = ProjectStore::shared()) co_await store->waitUntilLoaded(3);
}

GameServices composeGame() {
  // Told by the storage layer of every refused write, from the thread that wrote.
  platform::StorageFull::setHandler([] { platform::post(platform::mainExecutor(), [] { tellStorageFull(); }); });
  auto services = GameServices::stores();
  services.shell = std::make_shared<ShellForGame>();
  services.admin = std::make_shared<AdminForGame>();
  services.result = makeAppResultServices();
  return services;
}

namespace {
bool startDrawingFailedFlag = false;
/// How long the start waits for the community library to fetch the start drawing's post.
constexpr double kStartPostWaitSeconds = 5;
}  // namespace

bool startDrawingFailed() { return startDrawingFailedFlag; }

platform::Task<void> loadStartDrawing(std::string servicesBase, std::string postId) {
  const auto result = co_await fetchStartDrawing(std::move(servicesBase), postId);
  if (!result.value && result.unreachable) {
    // Offline the app still starts, on its first screen: the post may exist, so this is not
    // the unknown id that ends the run.
    std::fprintf(stderr, "dotwell: --drawing %s: %s; starting without it\n", postId.c_str(), result.error.c_str());
    wiringLog().warning("[Game] the start drawing cannot be fetched: {}", result.error);
    RootView::setStartScreen(nullptr);
    co_return;
  }
  if (!result.value) {
    std::fprintf(stderr, "dotwell: --drawing %s: %s\n", postId.c_str(), result.error.c_str());
    wiringLog().error("[Game] the start drawing cannot be opened: {}", result.error);
    startDrawingFailedFlag = true;
    platform::RunLoop::main().stop();
    co_return;
  }
  auto& inputs = startInputs();
  inputs.drawing = result.value->drawing;
  inputs.sourcePostLocalId = result.value->postLocalId;
  inputs.fromCatalog = true;
  // The picture is the community post's: its saves go to a project made from that post, so the
  // game needs the library's own id of it (the content's copy does not carry one). Without it the
  // picture would be saved as a drawing of its own, a project unrelated to its post.
  if (const auto bridge = MurraBridge::shared()) {
    const bool known = inputs.sourcePostLocalId && bridge->postByLocalId(*inputs.sourcePostLocalId);
    if (!known) {
      auto post = bridge->postByRemoteId(postId);
      if (!post) {
        auto fetch = bridge->fetchPostsByRemoteIds(std::vector<std::string>{postId}, kStartPostWaitSeconds);
        const auto fetched = co_await std::move(fetch);
        if (!fetched.empty()) post = fetched.front();
      }
      if (post) {
        inputs.sourcePostLocalId = post->localId;
      } else {
        wiringLog().warning("[Game] the start drawing's post is not in the community library; saved as a drawing");
      }
    }
  }
}

void shutDownGame() {
  GameContent::cancelRecommendationPreloads();
  RootView::setStartScreen(nullptr);
  BoardModel::setCurrent(nullptr);
  ProjectSummaryStore::setShared(nullptr);
  PreviewSaveRecords::setShared(nullptr);
  BoardSaveStore::setShared(nullptr);
  ProjectStore::setShared(nullptr);
  // The window tree's last disappearances can still run after this (posted to the loop), and
  // they lift their banner suppressions: the app's ads (over process-wide state only) stay
  // installed until exit.
  GameServices::shutDown();
}

void installStartGameScreen() {
  RootView::setStartScreen([] {
    // The preload installs the saves after the community bootstrap; a screen built without it
    // (a failed bootstrap) still restores and keeps its progress through the journal.
    installSaves();
    return platform::ui::decl::AnyView(GameView(startInputs()));
  });
}

}  // namespace dotwell
