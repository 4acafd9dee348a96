/*
 * Connects the recommendation loader and the game screen's panels to the app's shared services.
 * Installing puts a shared loader over a source object that looks those services up on each call
 * and itself keeps only the local services' origin. Posts by id take one of two routes, chosen per
 * request: the content client when a bridge is installed, otherwise one HTTP read per id. The
 * panel factory turns the game content's present state into the inputs of the result view, and
 * hands preloads to whichever loader is installed at that moment. Shutting down cancels the memory
 * warning observer and clears the shared loader.
 */
#include <Results/ResultsWiring.h>

#include <Results/GiftPanelView.h>
#include <Previews/PostVisibilityPanelView.h>
#include <Results/ResultRecommendations.h>
#include <Results/ResultView.h>
#include <Results/ResultsLog.h>

#include <Content/ContentClient.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Game/GameContent.h>
#include <Game/GameServices.h>

#include <Platform/Core/Clock.h>
#include <Platform/Net/HTTPClient.h>
#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Net/URLRequest.h>
#include <Platform/System/NotificationCenter.h>
#include <BoardRender/BoardImageHelpers.h>
#include <Platform/UI/Declarative/Stack.h>

#include <chrono>
#include <exception>

namespace dotwell {

namespace decl = platform::ui::decl;

// Reads the ids one after another, so the posts keep the order of `ids` and the limit applies to
// each read, not to the whole call: three ids at 5 s may take about 15 s. The arguments are taken
// by value because the coroutine goes on using them after the caller's expression has ended.
platform::Task<std::vector<CatalogPost>> fetchServicePosts(std::string servicesBase, std::vector<std::string> ids,
                                                           double timeoutSeconds) {
  std::vector<CatalogPost> out;
  const auto base = platform::net::URL::parse(servicesBase);
  // An origin that does not parse gives an empty list, not an error.
  if (!base) co_return out;
  // Starting from seconds held as a double keeps fractions: 0.5 becomes 500 ms instead of 0.
  const auto timeout = std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(timeoutSeconds));
  for (const auto& id : ids) {
    platform::net::URLRequest request(platform::net::URLBuilder(*base)
                                          .appendingPathSegment("content")
                                          .appendingPathSegment("posts")
                                          .appendingPathSegment(id + ".json")
                                          .build());
    // The limit is applied twice, on the request itself and around the awaited fetch on the shared
    // clock.
    request.timeoutInterval = timeout;
    try {
      auto fetch = platform::net::HTTPClient::shared().data(std::move(request));
      auto bounded = platform::withTimeout(platform::Clock::shared(), timeout, std::move(fetch));
      const auto answer = co_await std::move(bounded);
      if (answer.statusCode() != 200) continue;
      auto post = CatalogPost::fromJsonText(answer.body);
      if (!post.data.matrix && !post.data.pages) continue;  // a post without a drawing is skipped
      out.push_back(std::move(post));
    } catch (const std::exception& e) {
      // Cancellation has to leave the loop. Caught like other errors, it would be logged as one
      // unavailable post and the next id would be requested for a caller that has gone.
      if (platform::isCancellation(e)) throw;
      resultsLog().info("[Recommendations] post {} unavailable: {}", id, e.what());
    }
  }
  co_return out;
}

namespace {

// The store is asked for anew in each call and held in a local while used; while there is none,
// the answers are default or empty values instead of a failure.
class AppRecommendationSources final : public RecommendationSources {
 public:
  explicit AppRecommendationSources(std::string servicesBase) : servicesBase_(std::move(servicesBase)) {}

  ProjectLink projectForDrawing(const std::string& id) override {
    const auto store = ProjectStore::shared();
    return store ? store->projectForDrawing(id) : ProjectLink{};
  }
  SaveStateFlags saveStateFlags(const std::string& id) override {
    const auto store = ProjectStore::shared();
    return store ? store->saveStateFlags(id) : SaveStateFlags{};
  }
  std::map<std::string, SummaryStatus> summaries() override {
    const auto store = ProjectStore::shared();
    return store ? store->summaries() : std::map<std::string, SummaryStatus>{};
  }
  platform::Task<std::vector<DailyMonth>> dailyMonths() override { return ContentClient::shared().dailyMonths(); }
  platform::Task<std::vector<ShortEvent>> shortEvents() override { return ContentClient::shared().shortEvents(); }
  platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double timeoutSeconds) override {
    // The test is made on each call, so a bridge installed later takes over without a new loader.
    if (MurraBridge::shared()) return ContentClient::shared().posts(std::move(ids), timeoutSeconds);
    return fetchServicePosts(servicesBase_, std::move(ids), timeoutSeconds);
  }
  std::vector<std::string> observedCategoryOrder() override {
    return GameServices::shared().result->observedCategoryOrder();
  }
  std::vector<CatalogPost> loadedCategoryPosts(const std::string& id) override {
    return GameServices::shared().result->loadedCategoryPosts(id);
  }
  // `forYou` is static and gets its own copy of the origin, so the running task does not depend on
  // this object staying alive.
  platform::Task<std::vector<CatalogPost>> resultForYouPosts() override { return forYou(this->servicesBase_); }
  std::vector<CatalogPost> bookmarks() override { return GameServices::shared().result->bookmarks(); }

 private:
  // The catalog's feed as it last loaded it; before the catalog screen lands, its shortlist.
  static platform::Task<std::vector<CatalogPost>> forYou(std::string servicesBase) {
    // Posts the feed has already loaded are returned at once; the catalog configuration is awaited
    // only when there are none.
    auto loaded = GameServices::shared().result->resultForYouPosts();
    if (!loaded.empty()) co_return loaded;
    auto config = ContentClient::shared().catalogConfig();
    const auto catalog = co_await std::move(config);
    std::vector<std::string> shortlist = catalog.shortlist;
    // Cut before fetching, so the cap limits the requests as well as the result; the first entries
    // of the shortlist are the ones kept.
    if (shortlist.size() > RecommendationLoader::kMaxRecommendations)
      shortlist.resize(RecommendationLoader::kMaxRecommendations);
    if (MurraBridge::shared()) {
      auto posts = ContentClient::shared().posts(std::move(shortlist), RecommendationLoader::kPostsTimeoutSeconds);
      co_return co_await std::move(posts);
    }
    auto posts = fetchServicePosts(std::move(servicesBase), std::move(shortlist),
                                   RecommendationLoader::kPostsTimeoutSeconds);
    co_return co_await std::move(posts);
  }

  std::string servicesBase_;
};

// Both factories passed in must hold a callable, since they are called without a test and an empty
// `std::function` throws when called.
class ResultPanels final : public GamePanelFactories {
 public:
  ResultPanels(GamePanelFactory settings, GamePanelFactory music)
      : settings_(std::move(settings)), music_(std::move(music)) {}
  decl::AnyView settingsView(std::function<void()> onClose) const override { return settings_(std::move(onClose)); }
  decl::AnyView musicSelectionView(std::function<void()> onClose) const override { return music_(std::move(onClose)); }
  decl::AnyView giftPanel(std::function<void()> onClose) const override {
    // The gift panel is given no closure of its own; `onClose` reaches it as the dismiss action in
    // its environment.
    return decl::AnyView(GiftPanelView()).environment<decl::DismissKey>(decl::DismissAction{std::move(onClose)});
  }

  decl::AnyView resultView(std::shared_ptr<GameContent> content) const override {
    auto& c = *content;
    const auto& board = *c.model();
    const auto actions = c.resultActions();
    // These values are a snapshot taken while building: a later change, such as the end of the
    // time-lapse, reaches the view through another call of this method. Visibility is offered only
    // when `myPostId` holds an id.
    ResultViewInputs inputs{.image = c.resultImage.get(),
                            .completedId = board.drawingId(),
                            .animationPost = c.resultAnimationPost(),
                            .timelapseRunning = board.timelapseRunning.get(),
                            .onboardingMode = c.inOnboarding(),
                            .secretReward = c.session().secretReward(),
                            .canShowVisibility = c.myPostId.get().has_value(),
                            .postPublished = c.postPublished.get(),
                            .onVisibility = actions.onVisibility,
                            .onRewardClaimed = actions.onRewardClaimed,
                            .onGallery = actions.onGallery,
                            .onShare = actions.onShare,
                            .onPick = actions.onPick,
                            .onReplay = actions.onReplay,
                            .onScroll = actions.onScroll};
    // The id is built from the drawing, so rebuilding for the same drawing keeps the same identity
    // and another drawing gets a different one. View state such as `coinsClaimed` belongs to one
    // finished picture.
    std::vector<decl::AnyView> layers{decl::AnyView(ResultView(std::move(inputs))).id("result-" + board.drawingId())};
    // The optional second layer comes after the result view in the stack, with a spacer above the
    // banner to push it to the bottom.
    const auto& svc = GameServices::shared();
    // The banner only after the reward was claimed, and only where the router shows banners.
    if (c.resultBannerVisible.get() && svc.shell->showsBanner())
      layers.push_back(decl::VStack({decl::Spacer(), svc.ads->bannerSlot()}, 0));
    return decl::ZStack(std::move(layers));
  }

  decl::AnyView visibilityPanel(bool published, std::function<void(bool)> onChoose,
                                std::function<void()> onClose) const override {
    return PostVisibilityPanelView(published, std::move(onChoose), std::move(onClose));
  }

  // Completes as soon as the preload has been started, so awaiting it does not wait for the
  // recommendations. With no loader installed it does nothing.
  platform::Task<void> preloadResultRecommendations(std::string drawingId) override {
    if (auto loader = RecommendationLoader::shared()) loader->startPriorityPreload(drawingId);
    co_return;
  }

 private:
  GamePanelFactory settings_;
  GamePanelFactory music_;
};

// Allocated once and never deleted, so no destructor of the handle runs during static teardown;
// the observation is ended by `shutDownResultScreen` instead.
platform::AnyCancellable& memoryWarningObservation() {
  static auto* observation = new platform::AnyCancellable();
  return *observation;
}

}  // namespace

// Until this has run, a preload asked of the panels finds no shared loader and is dropped.
void installResultScreen(std::string servicesBase) {
  platform::assertOnMainLoop();
  // Finished pictures are cheap to draw again: a memory warning empties their cache.
  memoryWarningObservation() = platform::system::NotificationCenter::defaultCenter().addObserver(
      std::string(platform::system::kDidReceiveMemoryWarningNotification),
      [](const platform::system::Notification&) { BoardImageHelpers::gridSnapshotCache().removeAll(); });
  RecommendationLoader::setShared(
      std::make_shared<RecommendationLoader>(std::make_shared<AppRecommendationSources>(std::move(servicesBase))));
}

std::shared_ptr<GamePanelFactories> makeResultPanels(GamePanelFactory settingsView,
                                                     GamePanelFactory musicSelectionView) {
  return std::make_shared<ResultPanels>(std::move(settingsView), std::move(musicSelectionView));
}

// The emptied handle stays in place, so a later install can assign a new observation to it.
void shutDownResultScreen() {
  memoryWarningObservation().cancel();
  RecommendationLoader::setShared(nullptr);
}

}  // namespace dotwell
