/*
 * Loads the post lists of the catalog's categories and publishes them for the views. select()
 * either publishes a kept list at once or launches feedLoad(), which hands its result to
 * publishFirstPage(); loadMore() and retryTask() extend or restart that work. The tasks share
 * `selected`, `posts`, `loading` and `feedCache_`, and compare their own category with `selected`
 * after a suspension before they write a list. A model has to come from create(), since start()
 * and launch() need a shared pointer that already owns it.
 */
#include <Catalog/CatalogModel.h>

#include <Catalog/CatalogAnalytics.h>
#include <Catalog/CatalogLog.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogWaits.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace dotwell {

namespace {

// The slot is null until installSources() fills it. It is returned by reference so that callers
// can replace or reset the pointer itself.
std::shared_ptr<CatalogSources>& installedCatalogSources() {
  static std::shared_ptr<CatalogSources> sources;
  return sources;
}

std::shared_ptr<CatalogModel>& sharedCatalogModel() {
  static std::shared_ptr<CatalogModel> model;
  return model;
}

constexpr std::string_view kNoInternetSubtitleKey = "catalog_no_internet_subtitle";

// A task of the model holds it from the moment it is launched: it first runs in a later turn of
// the loop, when the model may have been let go already (it reached a freed model then).
platform::Task<void> catalogModelJob([[maybe_unused]] std::shared_ptr<CatalogModel> model, platform::Task<void> job) {
  // `model` lives in this coroutine's frame, so it is released when the job has ended and not
  // before.
  co_await std::move(job);
}

}  // namespace

const std::vector<std::string>& CatalogModel::fixedCategories() {
  static const std::vector<std::string> ids = {"category_cute_v2_20240808",
                                               "category_food_v2_20240808",
                                               "category_animals_v2_20240808",
                                               "category_objects_v2_20240808",
                                               "category_flowers_v2_20240808",
                                               "category_nature_v2_20240808",
                                               "category_travel_v2_20240808",
                                               "category_people_v2_20240808",
                                               "category_sports_v2_20240808",
                                               "category_videogames_v2_20240808",
                                               "category_abstract_v2_20240808",
                                               "category_holiday_v2_20240808",
                                               "category_books",
                                               "category_community"};
  return ids;
}

CatalogModel& CatalogModel::shared() { return *sharedPointer(); }

// Sources are read once, when the model is built. Installing others later leaves an existing model
// unchanged; resetShared() drops both the model and the installed sources.
std::shared_ptr<CatalogModel> CatalogModel::sharedPointer() {
  platform::assertOnMainLoop();
  auto& model = sharedCatalogModel();
  if (!model) {
    auto sources = installedCatalogSources();
    if (!sources) sources = std::make_shared<CatalogSourcesImpl>();
    model = create(std::move(sources));
  }
  return model;
}

void CatalogModel::installSources(std::shared_ptr<CatalogSources> sources) {
  installedCatalogSources() = std::move(sources);
}

void CatalogModel::resetShared() {
  if (auto& model = sharedCatalogModel()) {
    // Running tasks hold the model too, so dropping the pointer alone would not end it. shutdown()
    // ends those tasks first.
    model->shutdown();
    model.reset();
  }
  installedCatalogSources().reset();
}

std::shared_ptr<CatalogModel> CatalogModel::create(std::shared_ptr<CatalogSources> sources) {
  // The constructor is private, which rules out std::make_shared. start() is a separate step
  // because weak_from_this() and shared_from_this() do not work until a shared_ptr owns the
  // object.
  std::shared_ptr<CatalogModel> model(new CatalogModel(std::move(sources)));
  model->start();
  return model;
}

CatalogModel::CatalogModel(std::shared_ptr<CatalogSources> sources)
    : sources_(std::move(sources)), scope_(platform::RunLoop::main().executor()) {
  // `sources` must not be null, as it is dereferenced here already.
  pageSize_ = sources_->isPad() ? 30 : 20;
}

CatalogModel::~CatalogModel() { scope_.cancel(); }

void CatalogModel::shutdown() {
  // Subscriptions end before the tasks are joined. Jobs still run during the join, and a profile
  // change arriving then would call select() and launch a new task.
  cancellable_.cancel();
  summariesSub_.cancel();
  // On the main loop's thread the loop's jobs run meanwhile, so each task gets its cancellation.
  scope_.cancelAndJoin();
}

void CatalogModel::launch(platform::Task<void> job) {
  scope_.launch(catalogModelJob(shared_from_this(), std::move(job)));
}

void CatalogModel::start() {
  platform::assertOnMainLoop();
  // The order here is the order published: For You, the UA category in a UA build, then the 14
  // fixed ones, which makes 16 entries in a UA build and 15 otherwise. reloadShortEvent() relies
  // on For You being first when it inserts at index 1.
  std::vector<std::string> ids{std::string(kForYouCategory)};
  if (sources_->isUABuild()) ids.emplace_back(kUAImagesCategory);
  const auto& fixed = fixedCategories();
  ids.insert(ids.end(), fixed.begin(), fixed.end());
  categories.set(std::move(ids));
  select(std::string(kForYouCategory));

  // The subscriptions are members of the model, so capturing a strong pointer would make a cycle
  // that keeps the model alive.
  std::weak_ptr<CatalogModel> weak = weak_from_this();
  // The delivered map is ignored: applySummaries() reads the current summaries from the sources
  // through visible().
  summariesSub_ = sources_->summariesPublisher()
                      .receiveOn(platform::RunLoop::main().executor())
                      .sink([weak](const std::map<std::string, SummaryStatus>&) {
                        if (auto self = weak.lock()) self->applySummaries();
                      });
  // Every value resets, the one the publisher tells on subscription included.
  cancellable_ = sources_->profileChanges().sink([weak](bool) {
    if (auto self = weak.lock()) self->resetForProfile();
  });
}

// nullopt means nothing was kept for the category, while an empty vector means a load ended
// without posts. The list is returned as a copy.
std::optional<std::vector<CatalogPost>> CatalogModel::cachedFeed(const std::string& categoryId) const {
  const auto it = feedCache_.find(categoryId);
  if (it == feedCache_.end()) return std::nullopt;
  return it->second;
}

MurraCollection::Post CatalogModel::collectionFor(const std::string& categoryId) {
  if (categoryId == kForYouCategory) return MurraCollection::Post::forYou();
  return MurraCollection::Post::category(categoryId);
}

// Posts that fromCommunityPost() gives no result for are dropped, so the output can be shorter
// than the input. The order is kept.
std::vector<CatalogPost> CatalogModel::converted(const std::vector<DotwellPost>& list) const {
  std::vector<CatalogPost> out;
  out.reserve(list.size());
  for (const auto& post : list)
    if (auto catalogPost = CatalogPost::fromCommunityPost(post)) out.push_back(std::move(*catalogPost));
  return out;
}

// Filtering applies to For You alone; for another category the list comes back whole.
std::vector<CatalogPost> CatalogModel::visible(const std::vector<CatalogPost>& list, const std::string& categoryId) {
  if (categoryId != kForYouCategory) return list;
  return forYouVisiblePosts(list, categoryId, sources_->summaries());
}

// Callers await this before they publish, so a list appears once its previews have been fetched or
// the fetch has failed. Ids are registered ahead of the wait and therefore count even if the
// prefetch fails. A failure is logged and swallowed, but a cancellation is passed on.
platform::Task<void> CatalogModel::postsDidLoad(std::vector<CatalogPost> list, std::string categoryId) {
  std::vector<std::string> ids;
  ids.reserve(list.size());
  for (const auto& post : list) ids.push_back(post.post_id);
  if (categoryId == kCommunityCategory) sources_->addCommunityDrawingIds(ids);
  if (categoryId == kUAImagesCategory && sources_->isUABuild()) sources_->addUADrawingIds(ids);
  if (list.empty()) co_return;
  try {
    auto prefetch = sources_->prefetchPreviews(std::move(list));
    co_await std::move(prefetch);
  } catch (...) {
    catalog_waits::rethrowIfCancelled();
    catalogLog().warning("[CatalogModel] preview prefetch failed: {}",
                         platform::describeError(std::current_exception()));
  }
}

void CatalogModel::select(const std::string& categoryId) {
  platform::assertOnMainLoop();
  if (categoryId.empty()) return;
  // The event takes its own path: it is neither noted in the observed order nor served from
  // `feedCache_`. Without a running event the current selection stays as it is.
  if (categoryId == kShortEventCategory) {
    selectShortEvent();
    return;
  }
  // Each category is noted once, at its first selection, and For You is left out. Selecting food,
  // cute, food gives the order food, cute.
  if (categoryId != kForYouCategory && std::find(observedCategoryOrder_.begin(), observedCategoryOrder_.end(),
                                                 categoryId) == observedCategoryOrder_.end())
    observedCategoryOrder_.push_back(categoryId);
  selected.set(categoryId);
  error.set(std::nullopt);
  // An empty kept list does not count as a hit, so a category that ended without posts loads
  // again.
  if (const auto it = feedCache_.find(categoryId); it != feedCache_.end() && !it->second.empty()) {
    const auto entry = it->second;
    posts.set(entry);
    if (categoryId == kForYouCategory) resultForYouPosts_ = entry;
    loading.set(false);
    // Whether more posts exist is not kept per category, so paging opens again and the next
    // loadMore() settles it. The count restarts from the visible posts: with 17 kept out of 20
    // loaded, an answer of the same 20 still looks like growth, and one more request finds the
    // end.
    hasMore_ = true;
    backendCount_ = static_cast<std::int64_t>(entry.size());
    return;
  }
  // The job first runs in a later turn of the loop. `loading` has to be true by then, or
  // waitForFirstPage() would take the empty list for a finished load.
  loading.set(true);
  posts.set({});
  hasMore_ = true;
  launch(feedLoad(categoryId));
}

// The id is taken by value because the coroutine outlives the caller's string.
platform::Task<void> CatalogModel::feedLoad(std::string c) {
  auto self = shared_from_this();
  const bool forYou = c == kForYouCategory;

  // Stage 1: what the library already holds on the device.
  std::vector<DotwellPost> onDevice;
  try {
    auto read = sources_->loadedPosts(collectionFor(c));
    auto bounded = catalog_waits::bounded(kDeviceReadTimeoutSeconds, std::move(read));
    onDevice = co_await std::move(bounded);
  } catch (...) {
    // Passes on a cancellation, so that a cancelled task ends here. Other failures leave
    // `onDevice` empty and the load goes on to the second stage.
    catalog_waits::rethrowIfCancelled();
  }
  if (selected.get() != c) co_return;
  // Posts may have been shown during the read, by pinGiftPosts() or another load, and older posts
  // from the device must not replace them.
  if (!onDevice.empty() && posts.get().empty()) {
    auto list = converted(onDevice);
    if (forYou) {
      try {
        auto configTask = catalog_waits::bounded(kDeviceReadTimeoutSeconds, sources_->catalogConfig());
        const auto config = co_await std::move(configTask);
        std::vector<CatalogPost> shortlisted;
        if (!config.shortlist.empty()) {
          auto read = catalog_waits::bounded(kDeviceReadTimeoutSeconds, sources_->loadedPostsByIds(config.shortlist));
          const auto held = co_await std::move(read);
          shortlisted = converted(held);
        }
        // This assignment is the last step in the block, so a failure or time-out above it leaves
        // `list` as the plain device list.
        list = mergePostLists(shortlisted, list);
      } catch (...) {
        catalog_waits::rethrowIfCancelled();
      }
      if (selected.get() != c) co_return;
    }
    auto shown = visible(list, c);
    if (posts.get().empty() && !shown.empty()) {
      auto didLoad = postsDidLoad(shown, c);
      co_await std::move(didLoad);
      if (selected.get() != c) co_return;
      // The prefetch was another suspension, so both the selection and the emptiness of `posts`
      // are checked again.
      if (!posts.get().empty()) co_return;
      // The count passed is the one before filtering: with 20 posts of which 3 are hidden, `posts`
      // gets 17 and `backendCount_` becomes 20.
      publishFirstPage(c, std::move(shown), static_cast<std::int64_t>(list.size()));
    }
  }

  // Stage 2: a fresh first page.
  std::vector<DotwellPost> fetched;
  try {
    auto fetch = sources_->fetchPostCollection(collectionFor(c), pageSize_, false, kFreshPageTimeoutSeconds);
    // The outer limit is longer than the one given to the fetch, which leaves the fetch room to
    // report its own time-out first.
    auto bounded = catalog_waits::bounded(kFreshPageTimeoutSeconds + catalog_waits::kGuardSlackSeconds,
                                          std::move(fetch));
    fetched = co_await std::move(bounded);
  } catch (...) {
    // After a failed fetch the load still goes on with an empty page, because For You can be
    // filled from the shortlist alone.
    catalog_waits::rethrowIfCancelled();
    catalogLog().warning("[CatalogModel] page of {} did not arrive: {}", c,
                         platform::describeError(std::current_exception()));
  }
  if (selected.get() != c) co_return;
  const auto fresh = converted(fetched);
  auto list = fresh;
  if (forYou) {
    try {
      auto configTask = catalog_waits::bounded(kDeviceReadTimeoutSeconds, sources_->catalogConfig());
      const auto config = co_await std::move(configTask);
      if (!config.shortlist.empty()) {
        auto fetchShortlist = sources_->fetchPosts(config.shortlist, kShortlistTimeoutSeconds);
        auto bounded = catalog_waits::bounded(kShortlistTimeoutSeconds + catalog_waits::kGuardSlackSeconds,
                                              std::move(fetchShortlist));
        const auto shortlisted = co_await std::move(bounded);
        list = mergePostLists(shortlisted, fresh);
        if (selected.get() != c) co_return;
      }
    } catch (...) {
      catalog_waits::rethrowIfCancelled();
      list = fresh;
    }
    if (selected.get() != c) co_return;
  }
  auto shown = visible(list, c);
  // An empty answer never clears posts already on screen. This exit sets no error, starts no retry
  // and leaves the retry delay alone.
  if (shown.empty() && !posts.get().empty()) {
    loading.set(false);
    co_return;
  }
  auto didLoad = postsDidLoad(shown, c);
  co_await std::move(didLoad);
  if (selected.get() != c) co_return;
  publishFirstPage(c, std::move(shown), static_cast<std::int64_t>(list.size()));
  // A short first page asks for the next one at once: with a page size of 20, 12 posts lead to
  // loadMore(), while 0 posts lead to the retry below. publishFirstPage() must have run before,
  // since loadMore() does nothing while `loading` is true.
  if (!fetched.empty() && fetched.size() < static_cast<std::size_t>(pageSize_)) loadMore();
  if (!posts.get().empty()) {
    retryDelay_ = 1;
  } else {
    error.set(sources_->localized(kNoInternetSubtitleKey));
    scheduleRetry(c);
  }
}

// `posts` is set before `loading` is cleared, so an observer does not see a finished load with the
// list still missing. An empty list is stored too, and select() treats it as not loaded.
void CatalogModel::publishFirstPage(const std::string& categoryId, std::vector<CatalogPost> visiblePosts,
                                    std::int64_t backend) {
  posts.set(visiblePosts);
  if (categoryId == kForYouCategory) resultForYouPosts_ = visiblePosts;
  feedCache_[categoryId] = std::move(visiblePosts);
  backendCount_ = backend;
  loading.set(false);
}

void CatalogModel::scheduleRetry(const std::string& categoryId) {
  // The task waits for the value from before the doubling. At 4 it waits 4 s and the member
  // becomes 8; the next one waits 8 s, and min(16, 8) holds it there.
  const auto delay = retryDelay_;
  retryDelay_ = std::min<std::uint64_t>(2 * delay, kMaxRetryDelaySeconds);
  launch(retryTask(delay, categoryId));
}

platform::Task<void> CatalogModel::retryTask(std::uint64_t seconds, std::string categoryId) {
  auto self = shared_from_this();
  co_await platform::sleep(platform::Clock::shared(), std::chrono::seconds(seconds));
  // The retry is dropped if another category was selected during the wait or posts have arrived by
  // other means.
  if (selected.get() != categoryId || !posts.get().empty()) co_return;
  selected.set(std::string());
  // select() does not skip a category that is already selected, so this starts a full load. If
  // that ends empty as well, it schedules the next retry.
  select(categoryId);
}

void CatalogModel::loadMore() {
  platform::assertOnMainLoop();
  if (loading.get() || loadingMore.get() || !hasMore_) return;
  const auto c = selected.get();
  const auto previous = backendCount_;
  // Set before the launch, because the job runs later and a second call in the same turn would
  // otherwise start a second request.
  loadingMore.set(true);
  launch(loadMoreTask(c, previous));
}

platform::Task<void> CatalogModel::loadMoreTask(std::string c, std::int64_t previousCount) {
  auto self = shared_from_this();
  std::vector<DotwellPost> fetched;
  try {
    auto fetch = sources_->fetchPostCollection(collectionFor(c), pageSize_, true, kFreshPageTimeoutSeconds);
    auto bounded = catalog_waits::bounded(kFreshPageTimeoutSeconds + catalog_waits::kGuardSlackSeconds,
                                          std::move(fetch));
    fetched = co_await std::move(bounded);
  } catch (...) {
    catalog_waits::rethrowIfCancelled();
    // No answer is not the end of the collection: the list stays and a later tile asks again.
    catalogLog().warning("[CatalogModel] next page of {} did not arrive: {}", c,
                         platform::describeError(std::current_exception()));
    loadingMore.set(false);
    co_return;
  }
  // Each return from here on clears `loadingMore`; if it stayed true, loadMore() would refuse
  // further pages for every category.
  if (selected.get() != c) {
    loadingMore.set(false);
    co_return;
  }
  const auto all = converted(fetched);
  // Ids come from the unfiltered answer, so a shown post that is now hidden also leaves the list.
  // Shown posts missing from the answer stay in front: a, b, c with an answer of b, c, d gives a,
  // b, c, d.
  std::set<std::string> fetchedIds;
  for (const auto& post : all) fetchedIds.insert(post.post_id);
  std::vector<CatalogPost> combined;
  for (const auto& post : posts.get())
    if (fetchedIds.count(post.post_id) == 0) combined.push_back(post);
  for (auto& post : visible(all, c)) combined.push_back(std::move(post));

  auto didLoad = postsDidLoad(combined, c);
  co_await std::move(didLoad);
  if (selected.get() != c) {
    loadingMore.set(false);
    co_return;
  }
  posts.set(combined);
  if (c == kForYouCategory) resultForYouPosts_ = combined;
  feedCache_[c] = std::move(combined);
  // The answer is counted as the whole collection so far, not as the new page alone. Growing from
  // 20 to 40 means there may be more; getting 40 again after 40 means the end.
  if (previousCount >= static_cast<std::int64_t>(all.size())) {
    hasMore_ = false;
    CatalogAnalytics::endOfCollectionReached(*sources_, c);
  }
  backendCount_ = static_cast<std::int64_t>(all.size());
  loadingMore.set(false);
}

// One set removes both gifts already in the list and repeats among the gifts. With a, b in the
// list, the gifts x, a, x give x, a, b. The kept list is updated even while another category is
// selected, so the gifts show on return to For You.
void CatalogModel::pinGiftPosts(const std::vector<CatalogPost>& gifts) {
  platform::assertOnMainLoop();
  std::set<std::string> ids;
  for (const auto& post : resultForYouPosts_) ids.insert(post.post_id);
  std::vector<CatalogPost> kept;
  for (const auto& gift : gifts)
    if (ids.insert(gift.post_id).second) kept.push_back(gift);
  if (kept.empty()) return;
  resultForYouPosts_.insert(resultForYouPosts_.begin(), kept.begin(), kept.end());
  feedCache_[std::string(kForYouCategory)] = resultForYouPosts_;
  if (selected.get() == kForYouCategory) posts.set(resultForYouPosts_);
}

void CatalogModel::applySummaries() {
  if (selected.get() != kForYouCategory || posts.get().empty()) return;
  auto shown = visible(posts.get(), std::string(kForYouCategory));
  // An equal count is taken as nothing hidden, which spares observers a new list.
  if (shown.size() == posts.get().size()) return;
  feedCache_[std::string(kForYouCategory)] = shown;
  resultForYouPosts_ = shown;
  posts.set(std::move(shown));
}

void CatalogModel::resetForProfile() {
  // The lists must go before select() runs, or it would publish the previous profile's posts from
  // `feedCache_`.
  feedCache_.clear();
  resultForYouPosts_.clear();
  observedCategoryOrder_.clear();
  const auto previous = selected.get();
  selected.set(std::string());
  select(previous.empty() ? std::string(kForYouCategory) : previous);
}

// An id with its own translation is used as the key; otherwise "category_" is put in front, so an
// untranslated id "books" looks up "category_books".
std::string CatalogModel::categoryTitle(const std::string& categoryId) {
  if (categoryId == kForYouCategory) return sources_->localized("category_for_you");
  if (categoryId == kShortEventCategory)
    return shortEvent.get() ? shortEvent.get()->title : sources_->localized("event_title");
  if (sources_->hasTranslation(categoryId)) return sources_->localized(categoryId);
  return sources_->localized("category_" + categoryId);
}

// Polls the state every 50 ms and checks it before each wait. The limit is tested after a wait, so
// it rounds up to whole steps: 0.12 s gives a limit of 120 and returns after 150 ms. Zero or less
// returns at once.
platform::Task<void> CatalogModel::waitForFirstPage(double seconds) {
  if (seconds <= 0) co_return;
  auto self = shared_from_this();
  // Counted in whole milliseconds, so that 160 steps of 50 ms make exactly 8 s.
  const auto limit = static_cast<std::int64_t>(std::llround(seconds * 1000));
  std::int64_t elapsed = 0;
  for (;;) {
    if (!posts.get().empty() || !loading.get()) co_return;
    try {
      co_await platform::sleep(platform::Clock::shared(), std::chrono::milliseconds(50));
    } catch (...) {
      catalog_waits::rethrowIfCancelled();
    }
    if (elapsed + 50 >= limit) co_return;
    elapsed += 50;
  }
}

}  // namespace dotwell
