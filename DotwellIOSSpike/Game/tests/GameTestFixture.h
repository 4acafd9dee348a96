/*
 * Replaces the services around the game screen with in-memory doubles and installs them for the
 * length of one test. Calls from the screen arrive through the service interfaces, and the doubles
 * append the arguments to public lists, counters or sums that a test reads afterwards. In the
 * other direction, a test steers the answers by setting public fields before the call, and the
 * Published ones also notify subscribers. The fixture at the end puts the doubles into
 * process-wide shared slots in its constructor and empties those slots in its destructor, so
 * content has to be made while the fixture is alive.
 */
#pragma once
// What the game screen's tests share: a container and a main loop on the virtual clock, a save
// store that records every save, recording services (events, interstitials, countdown calls,
// discovered features), an activity-report sender that keeps the events, and a small drawing.
#include <BoardModel/tests/BoardFixture.h>
#include <Content/AIGenerationAnalytics.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Game/GameContent.h>
#include <Game/standins/GameStandIns.h>
#include <Game/GameServices.h>
#include <Game/tests/doubles/RecordingGameAds.h>
#include <Progress/BonusInventory.h>
#include <Settings/HapticsPlayer.h>
#include <Settings/MusicPlayer.h>
#include <Settings/SettingsStore.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Json.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/Storage/Container.h>
#include <Platform/System/ApplicationLifecycle.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace dotwell::test {

class RecordingSender final : public ActivityReportSender {
 public:
  // The content is kept as the raw string that was sent; parsing waits until a test asks for
  // payloads.
  struct Report {
    std::string kind;
    std::string content;
  };
  std::vector<Report> reports;
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.push_back({kind, content});
  }
  // Parses the reports of one kind in the order they were sent. Content that isn't valid JSON
  // makes the parse throw, but just for the requested kind, since other reports are skipped before
  // parsing. No match gives an empty vector.
  std::vector<nlohmann::json> payloads(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : reports)
      if (r.kind == kind) out.push_back(nlohmann::json::parse(r.content));
    return out;
  }
};

class RecordingShell final : public GameShellServices {
 public:
  std::vector<std::pair<std::string, std::string>> navigations;
  std::vector<std::string> currentDrawings;
  // Empty until setLatestDrawing is first called, so a test can tell "not reported" from any
  // reported state. Each call overwrites the last one, and the drawing passed with it is dropped.
  std::optional<GameDrawingState> drawingState;
  // The plain getter and the publisher both read this one value, so a single set() changes what
  // the screen polls and what it observes. hideBonus works the same way.
  platform::Published<bool> baby{false};
  platform::Published<bool> hideBonus{false};
  // A plain bool with no publisher: a change is seen the next time showsBanner is called, and
  // nobody is notified of it.
  bool banner = true;
  std::string tabScreenName() const override { return "catalog"; }
  bool babyMode() const override { return baby.get(); }
  platform::Publisher<bool> babyModePublisher() const override { return baby.publisher(); }
  bool adminHideBonusButtons() const override { return hideBonus.get(); }
  platform::Publisher<bool> adminHideBonusButtonsPublisher() const override { return hideBonus.publisher(); }
  bool showsBanner() const override { return banner; }
  void recordCurrentDrawing(const std::string& id) override { currentDrawings.push_back(id); }
  void recordNavigation(const std::string& from, const std::string& to) override { navigations.emplace_back(from, to); }
  void setLatestDrawing(const std::optional<DrawingRaw>&, GameDrawingState state) override { drawingState = state; }
};

class RecordingProgress final : public GameProgressServices {
 public:
  platform::Published<std::set<std::string>> features;
  int saves = 0;
  int countdownStarts = 0;
  int countdownStops = 0;
  std::int64_t pixels = 0;
  std::map<std::string, std::int64_t> achievements;
  // Despite the name, this applies to every tool that has no entry in unlockStates, not to one
  // tool alone.
  bool bucketLocked = false;
  std::vector<std::string> unlocked;
  std::int64_t giftSeconds = 0;
  int giftTicks = 0;

  std::set<std::string> discoveredFeatures() const override { return features.get(); }
  platform::Publisher<std::set<std::string>> discoveredFeaturesPublisher() const override {
    return features.publisher();
  }
  // Copies the set, adds the id and stores the whole set again, because subscribers are reached
  // through set() and not by changing the contents in place. An id already present leaves the set
  // equal, but set() is still called.
  void insertDiscoveredFeature(const std::string& id) override {
    auto next = features.get();
    next.insert(id);
    features.set(next);
  }
  void saveBonuses() override { ++saves; }
  // An entry in unlockStates wins over bucketLocked. Without an entry the value is 0 and the state
  // is 2 when bucketLocked is true, otherwise 0.
  BonusUnlockState unlockState(BoardTool tool) const override {
    if (const auto it = unlockStates.find(tool); it != unlockStates.end()) return it->second;
    return {.value = 0, .state = static_cast<std::uint8_t>(bucketLocked ? 2 : 0)};
  }
  platform::Publisher<std::map<std::string, std::int64_t>> bonusQuantitiesPublisher() const override {
    return quantities.publisher();
  }
  std::int64_t walletBalance() const override { return wallet; }
  // The boosters' tests set these.
  std::map<BoardTool, BonusUnlockState> unlockStates;
  // Handed back as is by walletBalance; nothing in this class adds to it or spends from it.
  std::int64_t wallet = 0;
  /// Announces a stock change made outside the screen (tests set it with `unlockStates`).
  platform::Published<std::map<std::string, std::int64_t>> quantities;
  // Reads giftSeconds directly, while subscribers follow giftSecondsShown. A test that sets
  // giftSeconds by hand changes this answer at once, but the publisher carries the new number
  // after the next giftTick.
  bool giftShowsCountdown() const override { return giftSeconds > 0; }
  std::int64_t giftSecondsRemaining() const override { return giftSeconds; }
  platform::Publisher<std::int64_t> giftSecondsPublisher() const override { return giftSecondsShown.publisher(); }
  // Counts down before publishing, so subscribers get the time left after the tick. With
  // giftSeconds at 1, the first tick publishes 0 and giftShowsCountdown turns false; a second tick
  // stays at 0, calls set(0) again and still raises giftTicks to 2.
  void giftTick() override {
    ++giftTicks;
    if (giftSeconds > 0) --giftSeconds;
    giftSecondsShown.set(giftSeconds);
  }
  platform::Published<std::int64_t> giftSecondsShown{0};
  // A first increment starts from 0, because operator[] creates the missing entry. Amounts add up:
  // 2 and then 3 under one id leave 5.
  void incrementAchievement(const std::string& id, std::int64_t amount) override { achievements[id] += amount; }
  std::int64_t dailyPixelCounter() const override { return pixels; }
  // Feeds the same total that dailyPixelCounter returns, so a test can preset pixels to begin a
  // day partway through.
  void addPaintedPixels(std::int64_t count) override { pixels += count; }
  platform::Task<void> loadSecretDrawingsIfNeeded() override { co_return; }
  bool isSecretDrawing(const std::string&, std::int64_t, bool) const override { return false; }
  void startBonusCountdown() override { ++countdownStarts; }
  void stopBonusCountdown() override { ++countdownStops; }
  platform::ui::decl::AnyView bonusCountdownChip() const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView coinPill() const override { return platform::ui::Color::clear(); }
  BoardToolServices toolServices() const override { return {}; }
  // Inserts the ids one at a time, so set() runs once for each id and subscribers may see the set
  // grow, not a single jump to the full set.
  void discoverAll() {
    for (const auto& id : BonusInventory::allTutorialFeatureIds()) insertDiscoveredFeature(id);
  }
};

/// The booster stock and failed spends in memory; events, unlocks and refunds recorded.
class RecordingBoosters final : public GameBoosterServices {
 public:
  std::map<BoardTool, std::int64_t> stock;
  std::set<std::string> session;
  platform::Published<bool> blocked{false};
  std::vector<std::pair<std::string, std::string>> unlockEvents;
  std::vector<std::pair<std::string, std::string>> textureEvents;
  std::vector<std::pair<BoardTool, std::int64_t>> added;
  // Uses find rather than operator[], which a const method can't call on a map; a tool that was
  // never stocked counts as 0.
  std::int64_t quantity(BoardTool tool) const override {
    const auto it = stock.find(tool);
    return it == stock.end() ? 0 : it->second;
  }
  // Does two things: logs the grant and raises the stock that quantity returns. With a stock of 2,
  // adding 3 logs (tool, 3) and leaves 5.
  void addBonus(BoardTool tool, std::int64_t count) override {
    added.emplace_back(tool, count);
    stock[tool] += count;
  }
  // Stores the tool's feature id, not the tool itself. A tool without a feature id leaves the
  // session set unchanged.
  void unlockForSession(BoardTool tool) override {
    if (const auto id = BonusInventory::toolFeatureId(tool)) session.insert(*id);
  }
  std::set<std::string> sessionUnlocked() const override { return session; }
  bool blockedDueToFailedCoinUse() const override { return blocked.get(); }
  platform::Publisher<bool> blockedDueToFailedCoinUsePublisher() const override { return blocked.publisher(); }
  // Reports success without touching blocked, so a test that wants the block lifted sets blocked
  // to false itself.
  platform::Task<bool> retryFailedPurchases() override { co_return true; }
  void addLocalCoins(std::int64_t) override {}
  void presentReceivedCoins(std::int64_t, bool, bool) override {}
  // Refuses every rewarded video and records nothing. Rewarded requests that a test wants to
  // answer or inspect go through RecordingResultServices.
  platform::Task<bool> showRewarded(std::string, std::optional<std::string>) override { co_return false; }
  bool rewardedVideoRunning() const override { return false; }
  void bonusUnlocked(const std::string& bonusId, const std::string& drawingId) override {
    unlockEvents.emplace_back(bonusId, drawingId);
  }
  void pixelTextureChanged(const std::string& textureId, const std::string& source) override {
    textureEvents.emplace_back(textureId, source);
  }
  platform::ui::decl::AnyView bonusRewardPanel(BoardTool, std::string title, std::optional<std::string>,
                                               std::function<void()> onDone) const override {
    return standInPanel(std::move(title), std::move(onDone));
  }
  platform::ui::decl::AnyView bonusTutorialOverlay(BonusTutorialOverlayInputs) const override {
    // Sized as the real overlay is: the whole screen, safe areas included, at a fixed size.
    const auto& screen = platform::DeviceProfile::current();
    // With hit testing off, the full-screen overlay takes up its space in the layout without
    // taking the touches meant for the views beneath it.
    return platform::ui::decl::AnyView(platform::ui::Color::clear())
        .frame(screen.screenWidth, screen.screenHeight)
        .ignoresSafeArea()
        .allowsHitTesting(false);
  }
  platform::ui::decl::AnyView tutorialSpotlightScrim(platform::ui::Color, double, platform::ui::Rect,
                                                     double) const override {
    return platform::ui::Color::clear();
  }
  platform::ui::decl::AnyView outlinedTitle(std::string text, double) const override {
    return platform::ui::decl::Text(std::move(text));
  }
  platform::ui::decl::AnyView refillPanel(BoardTool, std::function<void()> onClose) const override {
    return standInPanel("refill", std::move(onClose));
  }
  platform::ui::decl::AnyView retryPanel(std::function<void()>, std::function<void()> onClose) const override {
    return standInPanel("retry", std::move(onClose));
  }
};

/// Interstitials are recorded; each one "shows" for `showSeconds` of virtual time.
class RecordingProjects final : public ProjectStore {
 public:
  // records() returns this map, while recordsPublisher sends the separate value in published. A
  // test that changes the records under a running screen has to update both, or polling and
  // observing code will see different records.
  Records stored;
  platform::Published<Records> published;
  std::vector<std::string> prepared;
  std::vector<std::string> archived;
  std::map<std::string, std::string> projectIds;
  const Records& records() const override { return stored; }
  // Answers from projectIds alone, so an id the test didn't map gives nullopt even when stored has
  // a record for it.
  std::optional<std::string> projectIdForDrawing(const std::string& id) const override {
    const auto it = projectIds.find(id);
    if (it == projectIds.end()) return std::nullopt;
    return it->second;
  }
  platform::Publisher<Records> recordsPublisher() const override { return published.publisher(); }
  void prepareProjectForPlay(const std::string& id, const std::optional<std::string>&) override {
    prepared.push_back(id);
  }
  void archiveProject(const std::string& id) override { archived.push_back(id); }
};

// The fixture starts with no bridge installed. A test that needs one passes its own instance to
// MurraBridge::setShared; the fixture's destructor clears the slot again.
class FakeBridge final : public MurraBridge {
 public:
  std::map<std::string, DotwellPost> posts;
  std::vector<std::string> started;
  // Finishes at once with an empty list whatever ids are asked for, even ones present in posts.
  // Just postByLocalId reads that map.
  platform::Task<std::vector<DotwellPost>> fetchPostsByRemoteIds(std::vector<std::string>, double) override {
    co_return std::vector<DotwellPost>{};
  }
  void rememberNativeCreatedProject(const std::string&) override {}
  std::string createProjectFromMlResult(const std::string&, const DrawingRaw&, const std::string&,
                                        const std::string&) override {
    return {};
  }
  void executeProjectCreate(const std::string&, const std::string&, const std::string&) override {}
  std::optional<DotwellPost> postByLocalId(const std::string& id) override {
    const auto it = posts.find(id);
    if (it == posts.end()) return std::nullopt;
    return it->second;
  }
  void sendColoringStartedFeedback(const std::string& postId) override { started.push_back(postId); }
};

/// Records what completion, the result and the wheel ask of their neighbours; projects, the
/// rewarded video's answer, the gift post and the catalog lists are set by each test.
class RecordingResultServices final : public GameResultServices {
 public:
  std::map<std::string, GameCommunityProject> projects;
  std::vector<std::string> published;
  std::vector<std::string> endedFeedback;
  std::vector<std::pair<std::string, bool>> statusUpdates;
  bool profile = true;
  std::vector<std::tuple<std::int64_t, bool, bool>> receivedCoins;
  std::int64_t localCoins = 0;
  // Separate from RecordingBoosters::stock: a bonus granted through the result services shows up
  // here and leaves the booster quantities as they were.
  std::map<BoardTool, std::int64_t> bonuses;
  std::optional<CatalogPost> gift;
  std::vector<std::string> unlockedGifts;
  std::vector<std::string> playRequests;
  std::vector<CatalogPost> bookmarkList;
  std::vector<std::string> categoryOrder;
  std::map<std::string, std::vector<CatalogPost>> categories;
  std::vector<CatalogPost> forYou;
  int ratingRequests = 0;
  std::vector<bool> dailyTutorial;
  /// Answers of the rewarded videos, in order; false once they run out.
  std::vector<bool> rewardedAnswers;
  std::vector<std::pair<std::string, std::optional<std::string>>> rewardedRequests;
  platform::Published<std::int64_t> signals{0};

  std::optional<GameCommunityProject> projectByLocalId(const std::string& id) const override {
    const auto it = projects.find(id);
    if (it == projects.end()) return std::nullopt;
    return it->second;
  }
  // Succeeds for any id, whether or not projects holds it, and derives a predictable post id: "p1"
  // gives "post-of-p1".
  std::optional<std::string> publishProject(const std::string& id) override {
    published.push_back(id);
    return "post-of-" + id;
  }
  void sendColoringEndedFeedback(const std::string& postId) override { endedFeedback.push_back(postId); }
  void updatePostStatus(const std::string& postId, bool isPublic) override {
    statusUpdates.emplace_back(postId, isPublic);
  }
  bool profileComplete() const override { return profile; }
  // Logs the call and nothing more. Even with grant true, localCoins stays the same; that sum
  // moves through addLocalCoins.
  void presentReceivedCoins(std::int64_t count, bool animate, bool grant) override {
    receivedCoins.emplace_back(count, animate, grant);
  }
  void addLocalCoins(std::int64_t amount) override { localCoins += amount; }
  void addBonus(BoardTool tool, std::int64_t count) override { bonuses[tool] += count; }
  std::optional<CatalogPost> giftPost() const override { return gift; }
  // Notes the post id but leaves gift set, so giftPost keeps returning the same post until the
  // test clears it.
  void unlockGift(const CatalogPost& post) override { unlockedGifts.push_back(post.post_id); }
  void requestPlay(const CatalogPost& post) override { playRequests.push_back(post.post_id); }
  std::vector<CatalogPost> bookmarks() const override { return bookmarkList; }
  platform::Publisher<std::int64_t> drawingSignals() const override { return signals.publisher(); }
  std::vector<std::string> observedCategoryOrder() const override { return categoryOrder; }
  std::vector<CatalogPost> resultForYouPosts() const override { return forYou; }
  std::vector<CatalogPost> loadedCategoryPosts(const std::string& id) const override {
    const auto it = categories.find(id);
    return it == categories.end() ? std::vector<CatalogPost>{} : it->second;
  }
  void requestRatingIfEligible() override { ++ratingRequests; }
  void setDailyTutorialVisible(bool visible) override { dailyTutorial.push_back(visible); }
  // Logs every request, then takes the next answer from the front of the list. With
  // rewardedAnswers {true, false}, the first call grants, the second refuses, and a third finds
  // the list empty and refuses too; all three are in rewardedRequests.
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) override {
    rewardedRequests.emplace_back(origin, drawingId);
    bool granted = false;
    if (!rewardedAnswers.empty()) {
      granted = rewardedAnswers.front();
      rewardedAnswers.erase(rewardedAnswers.begin());
    }
    co_return granted;
  }
  platform::ui::decl::AnyView drawingCell(const CatalogPost&) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView bookCell(const CatalogPost&) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView projectCell(const GameSaveRecord&) const override { return platform::ui::Color::clear(); }
  platform::ui::decl::AnyView animatedDrawingPreview(const CatalogPost&, std::int64_t) const override {
    return platform::ui::Color::clear();
  }
  // Both callbacks are dropped, so nothing in the returned view can start play or close the sheet.
  // The method is const, which is why the list it appends to is mutable.
  platform::ui::decl::AnyView drawingPreviewView(const CatalogPost& post, std::function<void(const CatalogPost&)>,
                                                 std::function<void()>) const override {
    previewedPosts.push_back(post.post_id);
    return platform::ui::Color::clear();
  }
  /// The posts whose detail sheet was built, in order (rebuilt on every update while it shows).
  mutable std::vector<std::string> previewedPosts;
  platform::ui::decl::AnyView giftCollectView(GiftCollectOptions) const override {
    return platform::ui::Color::clear();
  }
};

/// Ten paintable cells in three colours (colour 1: 4 cells, 2: 4 cells, 3: 2 cells).
inline DrawingRaw gameDrawing(std::string id = "g1") {
  // The grid has 15 cells; the three 0 cells in the first two rows' ends and the last row,
  // together with the other 0 and the -1, are the five that don't count as paintable.
  return drawing({{1, 1, 2, 2, 0}, {1, 1, 2, 2, 0}, {3, 3, 0, 0, -1}}, {"#FF0000", "#00FF00", "#FFFFFF"},
                 std::move(id));
}

class GameTest : public BoardTest {
 protected:
  // The doubles declared at the bottom of the class already exist here, since default member
  // initialisers run before the constructor body. Installing them in the shared slots now means
  // that content made later in the test finds them.
  GameTest() {
    platform::Container::setUp(dir.path() / "container");
    platform::UserDefaults::standard().setBool(SettingsStore::kMusicKey.name, false);
    platform::UserDefaults::standard().setBool(SettingsStore::kHapticsKey.name, true);
    platform::system::ApplicationLifecycle::shared().reset();
    ActivityReportSender::setShared(sender);
    ProjectStore::setShared(projects);
    MurraBridge::setShared(nullptr);
    // Admin and panels are left null, so tests built on this fixture run without those two
    // services unless they install their own set.
    GameServices::setShared({.shell = shell,
                             .admin = nullptr,
                             .progress = progress,
                             .ads = ads,
                             .panels = nullptr,
                             .result = result,
                             .boosters = boosters});
  }
  ~GameTest() override {
    // The shared slots outlive a single test, so each one filled by the constructor is emptied
    // here; otherwise the next test could reach this one's doubles.
    GameServices::reset();
    ActivityReportSender::setShared(nullptr);
    ProjectStore::setShared(nullptr);
    MurraBridge::setShared(nullptr);
    BoardModel::setCurrent(nullptr);
    platform::system::ApplicationLifecycle::shared().reset();
    // Comes last, so work still queued runs after the slots are cleared. The doubles and the loop
    // still exist at this point, because members and the base class are destroyed after this body
    // ends.
    loop.runUntilIdle();
  }

  // Saves go to the fixture's recording store, where a test can read them. The defaults are passed
  // as a raw pointer that the fixture goes on owning, so the content shouldn't be used after the
  // fixture is gone.
  std::shared_ptr<GameContent> content(GameInputs inputs = {.drawing = gameDrawing()}) {
    return GameContent::make(std::move(inputs), nullptr, {.saves = saves, .defaults = defaults.get()});
  }
  /// Runs the start task to its end (interstitials included) on the virtual clock.
  void start(GameContent& c) { loop.await(c.startSession()); }
  /// Paints every cell of colour n.
  static void paintColour(BoardModel& board, std::int64_t n) { board.paintCells(board.unpaintedCells(n)); }

  // The fixture keeps its own shared_ptr to each double it installs, so what the screen does
  // through the services can be read here directly, for example in shell->navigations.
  std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
  std::shared_ptr<RecordingShell> shell = std::make_shared<RecordingShell>();
  std::shared_ptr<RecordingProgress> progress = std::make_shared<RecordingProgress>();
  std::shared_ptr<RecordingAds> ads = std::make_shared<RecordingAds>();
  std::shared_ptr<RecordingProjects> projects = std::make_shared<RecordingProjects>();
  std::shared_ptr<RecordingResultServices> result = std::make_shared<RecordingResultServices>();
  std::shared_ptr<RecordingBoosters> boosters = std::make_shared<RecordingBoosters>();
};

}  // namespace dotwell::test
