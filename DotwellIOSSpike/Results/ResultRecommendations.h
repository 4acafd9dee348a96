#pragma once
// What to colour next after a finished drawing: up to 100 catalog posts, from four sources in this
// priority:
//   1. the other daily pictures of the parent post's month (walking back from today, at most 10,
//      without the parent or posts whose summary is done) and the posts of a running event that
//      holds the parent post (the priority preload, started when the drawing opens);
//   2. random posts of the catalog category holding the parent post;
//   3. random posts of the for-you feed;
//   4. only when all of that is empty: the bookmarks, shuffled, without finished ones or the parent.
// Posts with two or more pages, the parent post and finished posts are never drawn at random.
//
// The month and event posts are cached for the process: a failed or timed-out fetch keeps the
// cached posts still wanted (months) or the whole list of the same event (events). No operation
// here reports an error: failures shorten the list.
//
// `RecommendationLoader` holds the preload table and the caches; the app uses
// `RecommendationLoader::shared()` (its sources are the project store, the content client and the
// game screen's result services); tests build one over fakes with their own random source.
//
// Main loop.
#include <Content/CatalogPost.h>
#include <Content/DailyMonth.h>
#include <Content/ProjectStore.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/Random.h>
#include <Platform/Core/Task.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

/// What the loader reads. Every read may fail (throw); the loader shortens its list then.
class RecommendationSources {
 public:
  virtual ~RecommendationSources() = default;
  virtual ProjectLink projectForDrawing(const std::string& drawingId) = 0;
  virtual SaveStateFlags saveStateFlags(const std::string& postId) = 0;
  virtual std::map<std::string, SummaryStatus> summaries() = 0;
  virtual platform::Task<std::vector<DailyMonth>> dailyMonths() = 0;
  virtual platform::Task<std::vector<ShortEvent>> shortEvents() = 0;
  /// The posts of these ids that arrive within `timeoutSeconds`, in any order.
  virtual platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double timeoutSeconds) = 0;
  virtual std::vector<std::string> observedCategoryOrder() = 0;
  virtual std::vector<CatalogPost> loadedCategoryPosts(const std::string& categoryId) = 0;
  virtual platform::Task<std::vector<CatalogPost>> resultForYouPosts() = 0;
  virtual std::vector<CatalogPost> bookmarks() = 0;
  /// The IANA zone of "today"; empty: the device's.
  virtual std::string timeZone() { return {}; }
};

/// A pure value.
struct PriorityPreload {
  std::optional<std::string> parentPostId;
  bool isBook = false;
  std::vector<CatalogPost> posts;
};

class RecommendationLoader : public std::enable_shared_from_this<RecommendationLoader> {
 public:
  static constexpr std::size_t kMaxRecommendations = 100;
  static constexpr std::size_t kMonthWindow = 10;
  static constexpr double kPostsTimeoutSeconds = 8;

  /// The app's loader (sources over the shared stores and clients).
  static std::shared_ptr<RecommendationLoader> shared();
  /// Installs `loader`; the one it replaces is shut down first (`shutdown`).
  static void setShared(std::shared_ptr<RecommendationLoader> loader);

  /// `random`: null draws from `RandomSource::shared()`.
  RecommendationLoader(std::shared_ptr<RecommendationSources> sources,
                       std::shared_ptr<platform::RandomSource> random = nullptr);

  /// Cancels every running preload and starts one for `drawingId` on the main loop.
  void startPriorityPreload(const std::string& drawingId);
  /// Cancels and forgets every preload.
  void cancelPreloads();
  /// Cancels every preload and waits until each has ended (a started preload holds the loader
  /// until then). Main run loop.
  void shutdown();
  platform::Task<PriorityPreload> priorityPreload(std::string drawingId);
  platform::Task<std::vector<CatalogPost>> recommendedPosts(std::string completedId);

  /// A post of two or more pages opens as its first page; any other post unchanged.
  static CatalogPost postForSelection(const CatalogPost& post);

  const std::vector<CatalogPost>& dailyPostsCache() const { return dailyPostsCache_; }
  const std::vector<CatalogPost>& eventPostsCache() const { return eventPostsCache_; }

 private:
  struct Preload;
  platform::RandomSource& random();
  bool finished(const CatalogPost& post);

  std::shared_ptr<RecommendationSources> sources_;
  std::shared_ptr<platform::RandomSource> random_;
  std::map<std::string, std::shared_ptr<Preload>> preloads_;
  std::vector<CatalogPost> dailyPostsCache_;
  std::optional<std::string> eventPostsCacheEventId_;
  std::vector<CatalogPost> eventPostsCache_;
};

}  // namespace dotwell
