// The running time-limited event of the catalog model: finding it, its pseudo-category, its
// thumbnail with a few quick retries, and its page of posts.
#include <Catalog/CatalogModel.h>

#include <Catalog/CatalogAnalytics.h>
#include <Catalog/CatalogLog.h>
#include <Catalog/CatalogPostHelpers.h>
#include <Catalog/CatalogWaits.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>

#include <algorithm>
#include <array>

namespace dotwell {

namespace {

// The content service's event list and the tier clean-up may not answer; the reload goes on
// without them after this long.
constexpr double kEventLookupTimeoutSeconds = 10;
// Waits before the second and third thumbnail fetch.
constexpr std::array<double, 3> kThumbnailRetryWaits = {0, 0.25, 0.75};

// Two absent events count as the same, and an absent one differs from a present one. Past the
// first check both are present or both absent, so testing `a` is enough before reading the ids.
bool sameEventIdentity(const std::optional<ShortEvent>& a, const std::optional<ShortEvent>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || a->id == b->id;
}

}  // namespace

platform::Task<void> CatalogModel::loadShortEventIfNeeded() {
  platform::assertOnMainLoop();
  const auto& ids = categories.get();
  if (shortEvent.get() || std::find(ids.begin(), ids.end(), kShortEventCategory) != ids.end()) co_return;
  auto reload = reloadShortEvent();
  co_await std::move(reload);
}

platform::Task<void> CatalogModel::reloadShortEvent() {
  platform::assertOnMainLoop();
  auto self = shared_from_this();
  const auto token = platform::Uuid::random();
  // Stored before the first suspension, so an older reload finds a different token at its next
  // check and stops before it publishes an event.
  shortEventReloadToken_ = token;

  std::optional<ShortEvent> event;
  if (const auto forced = sources_->shortEventOverride()) {
    event = *forced;
  } else {
    try {
      auto lookup = catalog_waits::bounded(kEventLookupTimeoutSeconds, sources_->currentShortEvent());
      event = co_await std::move(lookup);
    } catch (...) {
      catalog_waits::rethrowIfCancelled();
      // A failed or late lookup counts as no event, and the code below then takes the category
      // away.
      event.reset();
    }
  }
  if (shortEventReloadToken_ != token) co_return;
  try {
    auto cleanUp = catalog_waits::bounded(kEventLookupTimeoutSeconds, sources_->cleanUpEndedEvent(event));
    co_await std::move(cleanUp);
  } catch (...) {
    // The clean-up's outcome does not decide anything here; after a failure the event is published
    // all the same.
    catalog_waits::rethrowIfCancelled();
  }
  if (shortEventReloadToken_ != token) co_return;

  // Has to be worked out before `shortEvent` is overwritten. A reload that finds the same event
  // keeps the thumbnail on screen, while another event or none clears it.
  const bool identityChanged = !sameEventIdentity(event, shortEvent.get());
  shortEvent.set(event);
  if (identityChanged) shortEventThumb.set(std::nullopt);
  feedCache_.erase(std::string(kShortEventCategory));
  auto ids = categories.get();
  if (event) {
    if (std::find(ids.begin(), ids.end(), kShortEventCategory) == ids.end()) {
      // Index 1 puts the event right behind For You: For You, cute becomes For You, event, cute.
      // An empty list takes it at index 0, where an offset of 1 would be past the end.
      ids.insert(ids.begin() + (ids.empty() ? 0 : 1), std::string(kShortEventCategory));
      categories.set(std::move(ids));
    }
  } else {
    const auto before = ids.size();
    std::erase(ids, std::string(kShortEventCategory));
    // Published only if an entry was really removed, so observers get no needless update.
    if (ids.size() != before) categories.set(std::move(ids));
  }
  if (!event) {
    if (selected.get() == kShortEventCategory) select(std::string(kForYouCategory));
    co_return;
  }

  auto thumbnailTask = loadShortEventThumbnail(*event, token);
  auto thumbnail = co_await std::move(thumbnailTask);
  // Another reload may have replaced the event while the thumbnail was loading, and its picture
  // must not be put on the new one.
  const bool stillThisEvent = shortEventReloadToken_ == token && shortEvent.get() && shortEvent.get()->id == event->id;
  if (thumbnail && stillThisEvent) {
    shortEventThumb.set(std::move(thumbnail));
  } else if (stillThisEvent && !shortEventThumb.get()) {
    catalogLog().warning("[CatalogModel] short-event thumbnail unavailable after retries: {} / {}", event->id,
                         event->thumbnailPostId);
  }
  // If the event's category is open, its posts are loaded afresh, but not before the thumbnail
  // attempts have ended.
  if (selected.get() == kShortEventCategory) selectShortEvent();
}

bool CatalogModel::thumbnailStillWanted(const ShortEvent& event, const platform::Uuid& token) const {
  return shortEventReloadToken_ == token && shortEvent.get() && shortEvent.get()->id == event.id;
}

platform::Task<std::optional<platform::ui::Image>> CatalogModel::loadShortEventThumbnail(ShortEvent event,
                                                                                         platform::Uuid token) {
  auto self = shared_from_this();
  std::size_t attempt = 0;
  if (!thumbnailStillWanted(event, token)) co_return std::nullopt;
  for (;;) {
    std::vector<CatalogPost> found;
    try {
      auto fetch = sources_->fetchPosts({event.thumbnailPostId}, kThumbnailTimeoutSeconds);
      auto bounded = catalog_waits::bounded(kThumbnailTimeoutSeconds + catalog_waits::kGuardSlackSeconds,
                                            std::move(fetch));
      found = co_await std::move(bounded);
    } catch (...) {
      catalog_waits::rethrowIfCancelled();
    }
    if (!found.empty()) co_return tileColorImage(found.front());
    // Counting up first means the wait at index 0 is never used. The sequence is fetch, 0.25 s,
    // fetch, 0.75 s, fetch; a third failure makes `attempt` 3, the size of the array, and ends
    // without a picture.
    ++attempt;
    if (attempt == kThumbnailRetryWaits.size()) co_return std::nullopt;
    if (!thumbnailStillWanted(event, token)) co_return std::nullopt;
    try {
      co_await platform::sleep(platform::Clock::shared(), catalog_waits::seconds(kThumbnailRetryWaits[attempt]));
    } catch (...) {
      // A wait that fails, cancellation included, ends the attempts with no picture instead of
      // passing the exception on.
      co_return std::nullopt;
    }
    if (!thumbnailStillWanted(event, token)) co_return std::nullopt;
  }
}

void CatalogModel::selectShortEvent() {
  platform::assertOnMainLoop();
  const auto event = shortEvent.get();
  if (!event) return;
  const std::string c(kShortEventCategory);
  selected.set(c);
  error.set(std::nullopt);
  loading.set(true);
  posts.set({});
  // The event's posts are asked for in a single request, so there is no next page and loadMore()
  // returns at once.
  hasMore_ = false;
  std::int64_t completed = 0;
  for (const auto& id : event->postIds)
    if (sources_->isDrawingComplete(id)) ++completed;
  CatalogAnalytics::shortEventDisplayed(*sources_, event->title, completed);
  launch(shortEventPostsTask(*event, c));
}

// `fetched` without a value means the request failed, and an empty list means it was answered with
// no posts. Both end in the error text and a retry; only a list with posts returns early.
platform::Task<void> CatalogModel::shortEventPostsTask(ShortEvent event, std::string c) {
  auto self = shared_from_this();
  std::optional<std::vector<CatalogPost>> fetched;
  try {
    auto fetch = sources_->fetchPosts(event.postIds, kEventPostsTimeoutSeconds);
    auto bounded = catalog_waits::bounded(kEventPostsTimeoutSeconds + catalog_waits::kGuardSlackSeconds,
                                          std::move(fetch));
    fetched = co_await std::move(bounded);
  } catch (...) {
    catalog_waits::rethrowIfCancelled();
    fetched.reset();
  }
  if (selected.get() != c) co_return;
  if (fetched) {
    // The list is copied into the call because it is still needed for `posts` afterwards.
    auto didLoad = postsDidLoad(*fetched, c);
    co_await std::move(didLoad);
    if (selected.get() != c) co_return;
    // Read before the move below, after which the vector's content can no longer be relied on.
    const bool empty = fetched->empty();
    posts.set(std::move(*fetched));
    loading.set(false);
    if (!empty) co_return;
  } else {
    loading.set(false);
  }
  error.set(sources_->localized("catalog_no_internet_subtitle"));
  scheduleRetry(c);
}

}  // namespace dotwell
