#pragma once
// What the daily model takes from its neighbours: the months of the catalog file and posts by id
// from the content client, the preview prefetch, and the admin switch that keeps future months
// and days. `DailySourcesImpl` reaches the app's shared services; tests give a fake. Main loop.
#include <Content/CatalogPost.h>
#include <Content/DailyMonth.h>

#include <Platform/Core/Task.h>

#include <functional>
#include <string>
#include <vector>

namespace dotwell {

class DailySources {
 public:
  virtual ~DailySources() = default;
  /// The months in the order of the catalog file; throws when they cannot be read.
  virtual platform::Task<std::vector<DailyMonth>> dailyMonths() = 0;
  /// The posts of `ids` that arrive within `timeoutSeconds`, in any order.
  virtual platform::Task<std::vector<CatalogPost>> fetchPosts(std::vector<std::string> ids, double timeoutSeconds) = 0;
  /// Prepares the drawing previews of the posts.
  virtual platform::Task<void> prefetchPreviews(std::vector<CatalogPost> posts) = 0;
  /// The admin switch: months and days after today are shown.
  virtual bool includeFutureDates() = 0;
};

/// The app's content client and previews; the admin switch through `includeFutureDates` (unset:
/// off), which the shell fills at start-up.
class DailySourcesImpl final : public DailySources {
 public:
  explicit DailySourcesImpl(std::function<bool()> includeFutureDates = {});
  platform::Task<std::vector<DailyMonth>> dailyMonths() override;
  platform::Task<std::vector<CatalogPost>> fetchPosts(std::vector<std::string> ids, double timeoutSeconds) override;
  platform::Task<void> prefetchPreviews(std::vector<CatalogPost> posts) override;
  bool includeFutureDates() override;

 private:
  std::function<bool()> includeFutureDates_;
};

}  // namespace dotwell
