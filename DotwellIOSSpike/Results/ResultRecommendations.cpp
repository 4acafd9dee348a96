/*
 * Picks the posts to recommend after a drawing is completed. `startPriorityPreload` computes the
 * month and event posts ahead of time; `recommendedPosts` later waits for that result or computes
 * it again, filters it against the current save states and tops it up from a category and the
 * feed, with bookmarks as the last resort. A source that fails is logged and counts as empty,
 * while a cancellation is passed on. The post caches are members shared by all computations of a
 * loader, so their contents can change at each suspension.
 */
#include <Results/ResultRecommendations.h>

#include <Results/ResultsLog.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <set>
#include <utility>

namespace dotwell {

struct RecommendationLoader::Preload {
  platform::TaskHandle<PriorityPreload> handle;
};

namespace {

// The slot is allocated once and never freed, so no loader is destroyed during static destruction
// at process exit.
std::shared_ptr<RecommendationLoader>& recommendationLoaderSlot() {
  static auto* slot = new std::shared_ptr<RecommendationLoader>();
  return *slot;
}

bool hasTwoOrMorePages(const CatalogPost& post) { return post.data.pages && post.data.pages->size() >= 2; }

// Posts answered by a fetch, in the order of `ids`; ids without a post are left out.
std::vector<CatalogPost> inIdOrder(const std::vector<std::string>& ids, const std::vector<CatalogPost>& posts) {
  // The map points into `posts` and is valid only as long as that vector; the result holds copies.
  // Ids c, a, b with the posts b and c give c, b. If two posts share an id, the first one is used.
  std::map<std::string, const CatalogPost*> byId;
  for (const auto& p : posts) byId.emplace(p.post_id, &p);
  std::vector<CatalogPost> out;
  for (const auto& id : ids)
    if (const auto it = byId.find(id); it != byId.end()) out.push_back(*it->second);
  return out;
}

// Every post read is bounded, whatever the source does: a late answer counts as none.
platform::Task<std::vector<CatalogPost>> fetchPostsBounded(std::shared_ptr<RecommendationSources> sources,
                                                           std::vector<std::string> ids) {
  const auto timeout = std::chrono::duration_cast<platform::Nanoseconds>(
      std::chrono::duration<double>(RecommendationLoader::kPostsTimeoutSeconds));
  auto fetch = sources->postsByIds(std::move(ids), RecommendationLoader::kPostsTimeoutSeconds);
  auto bounded = platform::withTimeout(timeout, std::move(fetch));
  co_return co_await std::move(bounded);
}

// A started preload holds its loader from the moment it is spawned: it first runs in a later turn
// of the loop, when the slot may have let the loader go already.
platform::Task<PriorityPreload> runResultRecommendationsPreload(std::shared_ptr<RecommendationLoader> loader,
                                                                std::string drawingId) {
  auto preload = loader->priorityPreload(std::move(drawingId));
  co_return co_await std::move(preload);
}

}  // namespace

std::shared_ptr<RecommendationLoader> RecommendationLoader::shared() { return recommendationLoaderSlot(); }
void RecommendationLoader::setShared(std::shared_ptr<RecommendationLoader> loader) {
  // The old loader is shut down while it still occupies the slot, so `shared()` keeps returning it
  // until its preloads have been joined or timed out. Passing null just empties the slot. Passing
  // the current loader again cancels its preloads too.
  if (auto old = recommendationLoaderSlot()) old->shutdown();
  recommendationLoaderSlot() = std::move(loader);
}

RecommendationLoader::RecommendationLoader(std::shared_ptr<RecommendationSources> sources,
                                           std::shared_ptr<platform::RandomSource> random)
    : sources_(std::move(sources)), random_(std::move(random)) {}

platform::RandomSource& RecommendationLoader::random() { return random_ ? *random_ : platform::RandomSource::shared(); }

// Cancels without waiting, unlike `shutdown`. A caller already waiting for a preload holds its own
// copy of the handle, so clearing the map does not take it away.
void RecommendationLoader::cancelPreloads() {
  for (auto& [id, preload] : preloads_) preload->handle.cancel();
  preloads_.clear();
}

void RecommendationLoader::shutdown() {
  // The map is emptied first because jobs that run during the joins may reach `preloads_`, which
  // would disturb a loop over the member. All preloads are cancelled before the first join, so
  // they wind down together.
  auto preloads = std::exchange(preloads_, {});
  for (auto& [id, preload] : preloads) preload->handle.cancel();
  // On the main loop's thread the loop's jobs run meanwhile, so each preload gets its cancellation.
  for (auto& [id, preload] : preloads) preload->handle.join(platform::CoroutineScope::kJoinTimeout);
}

// At most one preload is kept: starting one cancels the previous, even for the same drawing. The
// loader must be owned by a shared pointer, or `shared_from_this` throws.
void RecommendationLoader::startPriorityPreload(const std::string& drawingId) {
  platform::assertOnMainLoop();
  cancelPreloads();
  auto preload = std::make_shared<Preload>();
  preload->handle = platform::spawn(platform::RunLoop::main().executor(),
                                    runResultRecommendationsPreload(shared_from_this(), drawingId));
  preloads_[drawingId] = std::move(preload);
}

// Collects the posts of the daily month and then of the running event that contain the completed
// drawing's parent post. `self` keeps the loader and its caches alive across the suspensions. A
// book returns at once without posts.
platform::Task<PriorityPreload> RecommendationLoader::priorityPreload(std::string completedId) {
  auto self = shared_from_this();
  auto sources = sources_;
  const ProjectLink link = sources->projectForDrawing(completedId);
  PriorityPreload out{.parentPostId = link.parentPostId, .isBook = link.isBook, .posts = {}};
  if (link.isBook) co_return out;
  const auto& parent = link.parentPostId;

  // Months.
  if (parent) {
    std::optional<std::vector<DailyMonth>> months;
    try {
      auto fetchMonths = sources->dailyMonths();
      months = co_await std::move(fetchMonths);
    } catch (const std::exception& e) {
      if (platform::isCancellation(e)) throw;
      resultsLog().info("[Recommendations] months unavailable: {}", e.what());
    }
    // Points into `months`, so it may be used only within this block. The first month that lists
    // the parent is taken.
    const DailyMonth* month = nullptr;
    if (months) {
      for (const auto& m : *months)
        if (std::find(m.postIds.begin(), m.postIds.end(), *parent) != m.postIds.end()) {
          month = &m;
          break;
        }
    }
    if (month && !month->postIds.empty()) {
      const auto today = platform::calendarDay(platform::Clock::shared().now(), sources->timeZone());
      const auto count = static_cast<std::int64_t>(month->postIds.size());
      // A month other than the current one starts from its last post. In the current month the
      // start is today's post, so later days are not offered: on the 12th of a 30-post month the
      // start is index 11. The cap covers a list shorter than the day number.
      std::int64_t start = count - 1;
      if (month->year == today.year && month->month == static_cast<std::int64_t>(today.month))
        start = std::min(count - 1, static_cast<std::int64_t>(today.day) - 1);
      const auto summaries = sources->summaries();
      std::vector<std::string> wanted;
      // Walks back from the newest day. The window counts only ids that are kept, so the parent
      // and finished posts do not use up places in it.
      for (std::int64_t i = start; i >= 0 && wanted.size() < kMonthWindow; --i) {
        const auto& id = month->postIds[static_cast<std::size_t>(i)];
        if (id == *parent) continue;
        if (const auto it = summaries.find(id); it != summaries.end() && it->second == SummaryStatus::done) continue;
        wanted.push_back(id);
      }
      if (wanted.empty()) {
        // The cache is appended below in every case, so it has to be emptied when nothing is
        // wanted, or posts of an earlier computation would come back.
        dailyPostsCache_.clear();
      } else {
        std::vector<CatalogPost> fetched;
        try {
          auto fetch = fetchPostsBounded(sources, wanted);
          fetched = co_await std::move(fetch);
        } catch (const std::exception& e) {
          if (platform::isCancellation(e)) throw;
          resultsLog().info("[Recommendations] month posts unavailable: {}", e.what());
          fetched.clear();
        }
        auto ordered = inIdOrder(wanted, fetched);
        if (!ordered.empty()) {
          dailyPostsCache_ = std::move(ordered);
        } else {
          // With no fresh posts the old cache still serves, but only for ids still wanted: if 12,
          // 11 and 10 are wanted and 11 and 9 are cached, just 11 remains.
          const std::set<std::string> keep(wanted.begin(), wanted.end());
          std::erase_if(dailyPostsCache_, [&](const CatalogPost& p) { return keep.count(p.post_id) == 0; });
        }
      }
      out.posts.insert(out.posts.end(), dailyPostsCache_.begin(), dailyPostsCache_.end());
    }
  }

  // Events.
  std::vector<ShortEvent> events;
  try {
    auto fetchEvents = sources->shortEvents();
    events = co_await std::move(fetchEvents);
  } catch (const std::exception& e) {
    if (platform::isCancellation(e)) throw;
    resultsLog().info("[Recommendations] events unavailable: {}", e.what());
    // The month posts found so far are still returned when the events cannot be read.
    co_return out;
  }
  if (!parent) co_return out;
  const auto now = platform::Clock::shared().now();
  const ShortEvent* match = nullptr;
  // Searched from the back, so the last event in the list wins when several running ones contain
  // the parent.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    // Not running at the exact start instant; still running at the exact end instant.
    if (it->startDate < now && !(it->endDate < now) &&
        std::find(it->postIds.begin(), it->postIds.end(), *parent) != it->postIds.end()) {
      match = &*it;
      break;
    }
  }
  if (!match) co_return out;
  // The cache belongs to one event at a time. It is emptied before the fetch, so a failed fetch
  // cannot leave the previous event's posts under the new id.
  if (eventPostsCacheEventId_ != match->id) {
    eventPostsCacheEventId_ = match->id;
    eventPostsCache_.clear();
  }
  // A filled cache is reused without a fetch; after a failure it stays empty, so the next
  // computation tries again.
  if (eventPostsCache_.empty()) {
    const auto ids = match->postIds;
    const auto eventId = match->id;
    std::vector<CatalogPost> fetched;
    try {
      auto fetch = fetchPostsBounded(sources, ids);
      fetched = co_await std::move(fetch);
    } catch (const std::exception& e) {
      if (platform::isCancellation(e)) throw;
      resultsLog().info("[Recommendations] event posts unavailable: {}", e.what());
      fetched.clear();
    }
    // Another computation may have moved the cache to another event meanwhile.
    if (!fetched.empty() && eventPostsCacheEventId_ == eventId) eventPostsCache_ = inIdOrder(ids, fetched);
  }
  out.posts.insert(out.posts.end(), eventPostsCache_.begin(), eventPostsCache_.end());
  co_return out;
}

bool RecommendationLoader::finished(const CatalogPost& post) {
  const auto flags = sources_->saveStateFlags(post.post_id);
  return flags.hasSave && flags.lastPageDone;
}

platform::Task<std::vector<CatalogPost>> RecommendationLoader::recommendedPosts(std::string completedId) {
  auto self = shared_from_this();
  auto sources = sources_;
  const ProjectLink link = sources->projectForDrawing(completedId);

  std::optional<PriorityPreload> preload;
  if (const auto it = preloads_.find(completedId); it != preloads_.end()) {
    // A copy of the handle, because a new preload may erase the map entry while this coroutine is
    // suspended.
    auto handle = it->second->handle;
    try {
      auto waiting = handle.value();
      preload = co_await std::move(waiting);
    } catch (const std::exception& e) {
      // Two cancellations look alike here. If the preload is not done, it is this caller that was
      // cancelled, and the exception goes on; if it is done, the preload itself was cancelled and
      // its work is repeated below.
      if (platform::isCancellation(e) && !handle.isDone()) throw;
      preload.reset();  // a cancelled or failed preload is computed again below
    }
  }
  // The drawing's project link may have changed since the preload ran, so a result made for
  // another parent or kind is not used.
  if (!preload || preload->parentPostId != link.parentPostId || preload->isBook != link.isBook) {
    auto again = priorityPreload(completedId);
    preload = co_await std::move(again);
  }

  const auto& parent = link.parentPostId;
  std::vector<CatalogPost> list;
  if (!link.isBook) list = preload->posts;
  // Checked against the save states of this moment, since a post may have been started after the
  // preload. Preloaded posts pass only this test; `excluded` applies to the drawn ones.
  std::erase_if(list, [&](const CatalogPost& p) { return sources->saveStateFlags(p.post_id).firstPageDone; });

  auto excluded = [&](const CatalogPost& p) {
    return hasTwoOrMorePages(p) || (parent && p.post_id == *parent) || finished(p);
  };
  // Draws at random without putting back: each pick leaves the pool, including those that are then
  // excluded, so the loop ends when the list is full or the pool is empty.
  auto drawFrom = [&](std::vector<CatalogPost> pool) {
    while (!pool.empty() && list.size() < kMaxRecommendations) {
      const auto i = static_cast<std::size_t>(random().uniform(0, static_cast<std::int64_t>(pool.size()) - 1));
      CatalogPost post = std::move(pool[i]);
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
      if (!excluded(post)) list.push_back(std::move(post));
    }
  };

  if (parent) {
    for (const auto& categoryId : sources->observedCategoryOrder()) {
      auto posts = sources->loadedCategoryPosts(categoryId);
      const bool holdsParent = std::any_of(posts.begin(), posts.end(),
                                           [&](const CatalogPost& p) { return p.post_id == *parent; });
      // Only the first category that holds the parent is used; the loop stops after it even when
      // the list had no room left.
      if (!holdsParent) continue;
      if (list.size() <= kMaxRecommendations - 1) drawFrom(std::move(posts));
      break;
    }
  }
  if (list.size() < kMaxRecommendations) {
    std::vector<CatalogPost> feed;
    try {
      auto fetchFeed = sources->resultForYouPosts();
      feed = co_await std::move(fetchFeed);
    } catch (const std::exception& e) {
      if (platform::isCancellation(e)) throw;
      resultsLog().info("[Recommendations] feed unavailable: {}", e.what());
      feed.clear();
    }
    drawFrom(std::move(feed));
  }
  // Drawing never exceeds the limit, but the preloaded posts alone can.
  if (list.size() > kMaxRecommendations) list.resize(kMaxRecommendations);
  if (!list.empty()) co_return list;

  std::vector<CatalogPost> fallback;
  for (const auto& bookmark : sources->bookmarks()) {
    const auto flags = sources->saveStateFlags(bookmark.post_id);
    // Keeps bookmarks that have no save, and started ones that are unfinished and are not the
    // parent.
    const bool keep = !flags.hasSave || (!flags.lastPageDone && !(parent && bookmark.post_id == *parent));
    if (!keep) continue;
    // Inserting at a random place mixes the order. An empty list would give the reversed range 0 …
    // -1, so the first bookmark goes to 0 without a draw.
    const auto at = fallback.empty() ? 0 : random().uniform(0, static_cast<std::int64_t>(fallback.size()) - 1);
    fallback.insert(fallback.begin() + at, bookmark);
  }
  if (fallback.size() > kMaxRecommendations) fallback.resize(kMaxRecommendations);
  co_return fallback;
}

// Turns a post with several pages into a single-page one made from its first drawing, with that
// drawing's id, colours and matrix. The pages and the animation are removed because they belong to
// the whole book; the other fields are kept.
CatalogPost RecommendationLoader::postForSelection(const CatalogPost& post) {
  if (!hasTwoOrMorePages(post)) return post;
  const auto drawings = post.bookDrawings();
  if (drawings.empty()) return post;
  CatalogPost first = post;
  first.post_id = drawings.front().id;
  first.data.colors = drawings.front().colors;
  first.data.matrix = drawings.front().matrix;
  first.data.pages.reset();
  first.data.animation_file_id.reset();
  return first;
}

}  // namespace dotwell
