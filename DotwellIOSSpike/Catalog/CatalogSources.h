#pragma once
// What the catalog model takes from its neighbours: the community bridge (posts on the device,
// fresh pages, profile changes), the content client (the For You shortlist, posts by id, the
// running event), the saves (summaries and completed drawings), the event tiers, the preview
// prefetch and the shell's texts and switches. `CatalogSourcesImpl` reaches the app's shared
// services; tests give a fake. Lives on the main loop.
#include <Content/CatalogPost.h>
#include <Content/ContentClient.h>
#include <Content/DailyMonth.h>
#include <Content/MurraBridge.h>
#include <Content/ProjectStore.h>
#include <Content/ShortEvent.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dotwell {

/// The shell's parts the catalog reads (the shell fills them at start-up; empty members give the
/// key itself, no translation, no override).
struct CatalogShellHooks {
  std::function<std::string(std::string_view)> localized;
  std::function<bool(std::string_view)> hasTranslation;
  /// The admin panel's event override: outer none when the switch is off; otherwise the chosen
  /// event (possibly none).
  std::function<std::optional<std::optional<ShortEvent>>()> shortEventOverride;
  /// Settles the ended events' tiers before the catalog shows `current` (empty: nothing to settle).
  std::function<platform::Task<void>(std::optional<ShortEvent> current)> cleanUpEndedEvent;
};

class CatalogSources {
 public:
  virtual ~CatalogSources() = default;

  // Community bridge.
  virtual platform::Task<std::vector<DotwellPost>> loadedPosts(MurraCollection::Post collection) = 0;
  virtual platform::Task<std::vector<DotwellPost>> loadedPostsByIds(std::vector<std::string> remoteIds) = 0;
  virtual platform::Task<std::vector<DotwellPost>> fetchPostCollection(MurraCollection::Post collection,
                                                                       std::int32_t size, bool append,
                                                                       double timeoutSeconds) = 0;
  /// Tells whenever the signed-in profile changes.
  virtual platform::Publisher<bool> profileChanges() = 0;

  // Content client.
  virtual platform::Task<ContentClient::CatalogConfig> catalogConfig() = 0;
  virtual platform::Task<std::vector<CatalogPost>> fetchPosts(std::vector<std::string> ids, double timeoutSeconds) = 0;
  virtual platform::Task<std::optional<ShortEvent>> currentShortEvent() = 0;
  virtual platform::Task<std::vector<DailyMonth>> dailyMonths() = 0;

  // Saves and progress.
  virtual std::map<std::string, SummaryStatus> summaries() = 0;
  virtual platform::Publisher<std::map<std::string, SummaryStatus>> summariesPublisher() = 0;
  /// Whether the save of this drawing is complete.
  virtual bool isDrawingComplete(const std::string& drawingId) = 0;
  /// Forgets the tier progress of a previously played event that has ended.
  virtual platform::Task<void> cleanUpEndedEvent(std::optional<ShortEvent> current) = 0;
  /// Prepares the drawing previews of the posts.
  virtual platform::Task<void> prefetchPreviews(std::vector<CatalogPost> posts) = 0;
  /// The catalog loaded the posts of the community collection: they count as free drawings.
  virtual void addCommunityDrawingIds(const std::vector<std::string>& ids) = 0;
  /// The catalog loaded the posts of the UA-image collection (free in a UA build only).
  virtual void addUADrawingIds(const std::vector<std::string>& ids) = 0;

  // Shell.
  virtual bool isUABuild() = 0;
  virtual bool isPad() = 0;
  virtual std::string localized(std::string_view key) = 0;
  virtual bool hasTranslation(std::string_view key) = 0;
  virtual std::optional<std::optional<ShortEvent>> shortEventOverride() = 0;

  /// An analytics event as an activity report.
  virtual void sendActivityReport(const std::string& kind, const std::string& content) = 0;
};

/// The app's services behind the catalog.
class CatalogSourcesImpl final : public CatalogSources {
 public:
  explicit CatalogSourcesImpl(CatalogShellHooks hooks = {});

  platform::Task<std::vector<DotwellPost>> loadedPosts(MurraCollection::Post collection) override;
  platform::Task<std::vector<DotwellPost>> loadedPostsByIds(std::vector<std::string> remoteIds) override;
  platform::Task<std::vector<DotwellPost>> fetchPostCollection(MurraCollection::Post collection, std::int32_t size,
                                                               bool append, double timeoutSeconds) override;
  platform::Publisher<bool> profileChanges() override;
  platform::Task<ContentClient::CatalogConfig> catalogConfig() override;
  platform::Task<std::vector<CatalogPost>> fetchPosts(std::vector<std::string> ids, double timeoutSeconds) override;
  platform::Task<std::optional<ShortEvent>> currentShortEvent() override;
  platform::Task<std::vector<DailyMonth>> dailyMonths() override;
  std::map<std::string, SummaryStatus> summaries() override;
  platform::Publisher<std::map<std::string, SummaryStatus>> summariesPublisher() override;
  bool isDrawingComplete(const std::string& drawingId) override;
  platform::Task<void> cleanUpEndedEvent(std::optional<ShortEvent> current) override;
  platform::Task<void> prefetchPreviews(std::vector<CatalogPost> posts) override;
  void addCommunityDrawingIds(const std::vector<std::string>& ids) override;
  void addUADrawingIds(const std::vector<std::string>& ids) override;
  bool isUABuild() override;
  bool isPad() override;
  std::string localized(std::string_view key) override;
  bool hasTranslation(std::string_view key) override;
  std::optional<std::optional<ShortEvent>> shortEventOverride() override;
  void sendActivityReport(const std::string& kind, const std::string& content) override;

 private:
  CatalogShellHooks hooks_;
};

}  // namespace dotwell
