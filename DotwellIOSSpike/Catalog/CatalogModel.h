#pragma once
// The catalog tab's model: the categories shown as pills, the selected one, its posts, the
// loading and paging flags, the error text of an empty category, and the running time-limited
// event with its thumbnail.
//
// A category loads in two stages: the posts the community library already holds on the device,
// then a fresh first page through the bridge (For You is led by the catalog's shortlist). Every
// category's last list is kept for an instant return; finished pictures leave For You; gift
// drawings are pinned at its front; an empty category retries after 1, 2, 4, 8, 8 … seconds (one
// delay for the whole model, reset by the next fresh page that shows posts).
//
// Tasks are never cancelled by a new selection: each checks after every suspension that its
// category is still the selected one and otherwise stops without writing, so the later of two
// loads of one category wins. Event reloads are settled by a fresh token each, the newest
// winning. Every wait on the bridge or the content client has a time-out.
//
// Lives on the main loop. It owns its tasks: each holds the model from the moment it is launched,
// and `shutdown()` (the quit, before the shared model goes) cancels them and waits until they have
// ended.
#include <Catalog/CatalogSources.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/CoroutineScope.h>
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Graphics/Image.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

class CatalogModel : public std::enable_shared_from_this<CatalogModel> {
 public:
  /// How long a read of the posts on the device, the shortlist's posts or the catalog
  /// configuration may take before the load goes on without it.
  static constexpr double kDeviceReadTimeoutSeconds = 10;
  static constexpr double kFreshPageTimeoutSeconds = 10;
  static constexpr double kShortlistTimeoutSeconds = 8;
  static constexpr double kEventPostsTimeoutSeconds = 8;
  static constexpr double kThumbnailTimeoutSeconds = 2.25;
  static constexpr std::uint64_t kMaxRetryDelaySeconds = 8;

  /// The fixed categories after For You (and the UA-image category in a UA build).
  static const std::vector<std::string>& fixedCategories();

  /// The app's model, created on first access with the installed sources.
  static CatalogModel& shared();
  static std::shared_ptr<CatalogModel> sharedPointer();
  /// The sources the shared model is created with (start-up); nullptr: the app's services.
  static void installSources(std::shared_ptr<CatalogSources> sources);
  /// Shuts down and drops the shared model (tests).
  static void resetShared();

  /// A model over `sources`: sets its categories, selects For You and subscribes to the
  /// summaries and profile changes.
  static std::shared_ptr<CatalogModel> create(std::shared_ptr<CatalogSources> sources);
  ~CatalogModel();

  // Published state.
  platform::Published<std::vector<std::string>> categories;
  platform::Published<std::string> selected;
  platform::Published<std::vector<CatalogPost>> posts;
  platform::Published<bool> loading{false};
  platform::Published<bool> loadingMore{false};
  platform::Published<std::optional<std::string>> error;
  platform::Published<std::optional<ShortEvent>> shortEvent;
  platform::Published<std::optional<platform::ui::Image>> shortEventThumb;

  const std::vector<CatalogPost>& resultForYouPosts() const { return resultForYouPosts_; }
  const std::vector<std::string>& observedCategoryOrder() const { return observedCategoryOrder_; }
  bool hasMore() const { return hasMore_; }
  std::int64_t backendCount() const { return backendCount_; }
  std::uint64_t retryDelay() const { return retryDelay_; }
  /// The list last shown for a category, if it was loaded.
  std::optional<std::vector<CatalogPost>> cachedFeed(const std::string& categoryId) const;
  /// 30 on a pad, 20 otherwise.
  std::int32_t pageSize() const { return pageSize_; }

  void select(const std::string& categoryId);
  void loadMore();
  void pinGiftPosts(const std::vector<CatalogPost>& gifts);
  std::string categoryTitle(const std::string& categoryId);
  /// Returns when the selected category has posts, its load has ended, or `seconds` passed.
  platform::Task<void> waitForFirstPage(double seconds);

  // The running event.
  platform::Task<void> loadShortEventIfNeeded();
  platform::Task<void> reloadShortEvent();
  void selectShortEvent();

  /// Cancels every task of the model and waits until each has ended; its subscriptions end too.
  void shutdown();

  CatalogSources& sources() { return *sources_; }

 private:
  explicit CatalogModel(std::shared_ptr<CatalogSources> sources);
  void start();

  static MurraCollection::Post collectionFor(const std::string& categoryId);
  std::vector<CatalogPost> converted(const std::vector<DotwellPost>& posts) const;
  std::vector<CatalogPost> visible(const std::vector<CatalogPost>& list, const std::string& categoryId);
  platform::Task<void> postsDidLoad(std::vector<CatalogPost> list, std::string categoryId);
  void publishFirstPage(const std::string& categoryId, std::vector<CatalogPost> visiblePosts, std::int64_t backend);
  void scheduleRetry(const std::string& categoryId);
  void applySummaries();
  void resetForProfile();

  platform::Task<void> feedLoad(std::string categoryId);
  platform::Task<void> loadMoreTask(std::string categoryId, std::int64_t previousCount);
  platform::Task<void> retryTask(std::uint64_t seconds, std::string categoryId);
  platform::Task<void> shortEventPostsTask(ShortEvent event, std::string categoryId);
  platform::Task<std::optional<platform::ui::Image>> loadShortEventThumbnail(ShortEvent event, platform::Uuid token);
  bool thumbnailStillWanted(const ShortEvent& event, const platform::Uuid& token) const;
  void launch(platform::Task<void> job);

  std::shared_ptr<CatalogSources> sources_;
  platform::CoroutineScope scope_;
  std::vector<CatalogPost> resultForYouPosts_;
  std::vector<std::string> observedCategoryOrder_;
  bool hasMore_ = true;
  std::int64_t backendCount_ = 0;
  std::map<std::string, std::vector<CatalogPost>> feedCache_;
  platform::AnyCancellable cancellable_;
  platform::AnyCancellable summariesSub_;
  platform::Uuid shortEventReloadToken_ = platform::Uuid::random();
  std::uint64_t retryDelay_ = 1;
  std::int32_t pageSize_ = 20;
};

}  // namespace dotwell
